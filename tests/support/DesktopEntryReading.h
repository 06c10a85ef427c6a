#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Reads desktop entries back as a desktop does, written from the Desktop
// Entry rules independently of the writer under test.
namespace corvane::test {

// The keys of the [Desktop Entry] group with their raw values.
inline std::map<std::string, std::string> desktopEntryKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inGroup && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// A value of the string type with its escapes undone.
inline std::string unescapeString(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        const std::map<char, char> escapes{
            {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
        const auto found = escapes.find(next);
        if (found == escapes.end()) {
            throw std::runtime_error(std::string("unknown escape \\") + next);
        }
        text += found->second;
    }
    return text;
}

// The arguments of an Exec value (already unescaped as a string): split at
// spaces outside quotes, quoting and %% undone.
inline std::vector<std::string> execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                    ++i;
                }
                argument += exec[i];
            }
            if (i == exec.size()) {
                throw std::runtime_error("unterminated quote in " + exec);
            }
            ++i;
        } else {
            for (; i < exec.size() && exec[i] != ' '; ++i) {
                argument += exec[i];
            }
        }
        std::string unpercented;
        for (std::size_t k = 0; k < argument.size(); ++k) {
            if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%') {
                ++k;
            }
            unpercented += argument[k];
        }
        arguments.push_back(unpercented);
    }
    return arguments;
}

}  // namespace corvane::test
