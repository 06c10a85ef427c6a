// Reads any bytes as both settings files. On every input: an empty file
// changes nothing; a shorter file than the record raises IoError after its
// bytes replaced the start of the image; a longer one fills the image with
// its first bytes. Nothing beyond the image changes and the file stays as it
// was. Both files are links to one memory file that holds the input.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/StateHolder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IoError.h"
#include "platform/PathRules.h"
#include "storage/SettingsFiles.h"

using namespace corvane;

namespace {

// Held by the images before each read, so that a byte left alone shows.
constexpr unsigned char Untouched = 0xA5;

template <class Record>
std::string_view imageOf(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof(Record)};
}

template <class Record>
void fillUntouched(Record& record) {
    std::memset(static_cast<void*>(&record), Untouched, sizeof(Record));
}

bool untouched(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return byte == char(Untouched); });
}

// Runs one reader on `input`, the content of `file`, and checks the designed
// outcome. `read` gives the reader's outcome when it says one.
template <class Record, class Other, class Read>
void checkReader(const fuzz::MemoryFile& file, Record& image, Other& other, Read read,
                 std::string_view input) {
    fillUntouched(image);
    fillUntouched(other);

    bool raised = false;
    std::optional<ConfigFileOutcome> outcome;
    try {
        outcome = read();
    } catch (const IoError&) {
        raised = true;
    }

    const std::string_view firstBytes = input.substr(0, sizeof(Record));
    fuzz::require(imageOf(image).starts_with(firstBytes) &&
                      untouched(imageOf(image).substr(firstBytes.size())),
                  "the image holds the file's first bytes only");
    fuzz::require(raised == (!input.empty() && input.size() < sizeof(Record)),
                  "an error is raised exactly for a file shorter than the record");
    if (outcome) {
        fuzz::require(
            *outcome == (input.empty() ? ConfigFileOutcome::Empty : ConfigFileOutcome::Read),
            "the outcome says Empty or Read as the file was");
    }
    fuzz::require(untouched(imageOf(other)), "the other record stays as it was");
    fuzz::require(file.holds(input), "the file stays as it was");
}

// The state holder, its directory holding both settings files as links to
// one memory file.
struct Settings {
    TForm00 state;
    fuzz::MemoryFile file;

    Settings() {
        state.BaseDir = path::withTrailingSeparator(fuzz::scratch().path());
        for (const std::string_view name : {ConfigFileName, CurrentFileName}) {
            fuzz::requireDone(
                ::symlink(file.path().c_str(), fuzz::scratch().file(name).c_str()) == 0,
                "link a settings file to the memory file");
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Settings settings;
    TForm00& state = settings.state;
    const std::string_view input = fuzz::bytesOf(data, size);
    settings.file.fill(input);
    checkReader(
        settings.file, state.Config, state.Current, [] { return std::optional(ReadConfigFile()); },
        input);
    checkReader(
        settings.file, state.Current, state.Config,
        [] {
            ReadCurrentFile();
            return std::optional<ConfigFileOutcome>();
        },
        input);
    return 0;
}
