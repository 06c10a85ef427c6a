// Reads any bytes as both settings files. On every input: an empty file
// changes nothing; a shorter file than the record raises IoError after its
// bytes replaced the start of the image; a longer one fills the image with
// its first bytes. Nothing beyond the image changes and the file stays as it
// was.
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

// Runs one reader on `input` as file `name` and checks the designed outcome.
// `read` gives the reader's outcome when it says one.
template <class Record, class Other, class Read>
void checkReader(std::string_view name, Record& image, Other& other, Read read,
                 std::string_view input) {
    fillUntouched(image);
    fillUntouched(other);
    fuzz::scratch().write(name, input);

    bool raised = false;
    std::optional<ConfigFileOutcome> outcome;
    try {
        outcome = read();
    } catch (const IoError&) {
        raised = true;
    }

    std::string expected(sizeof(Record), char(Untouched));
    input.substr(0, sizeof(Record)).copy(expected.data(), sizeof(Record));
    fuzz::require(imageOf(image) == expected, "the image holds the file's first bytes only");
    fuzz::require(raised == (!input.empty() && input.size() < sizeof(Record)),
                  "an error is raised exactly for a file shorter than the record");
    if (outcome) {
        fuzz::require(
            *outcome == (input.empty() ? ConfigFileOutcome::Empty : ConfigFileOutcome::Read),
            "the outcome says Empty or Read as the file was");
    }
    fuzz::require(imageOf(other) == std::string(sizeof(Other), char(Untouched)),
                  "the other record stays as it was");
    fuzz::require(fuzz::scratch().read(name) == input, "the file stays as it was");
}

TForm00& stateHolder() {
    static TForm00 state;
    state.BaseDir = path::withTrailingSeparator(fuzz::scratch().path());
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TForm00& state = stateHolder();
    const std::string_view input = fuzz::bytesOf(data, size);
    checkReader(
        ConfigFileName, state.Config, state.Current, [] { return std::optional(ReadConfigFile()); },
        input);
    checkReader(
        CurrentFileName, state.Current, state.Config,
        [] {
            ReadCurrentFile();
            return std::optional<ConfigFileOutcome>();
        },
        input);
    return 0;
}
