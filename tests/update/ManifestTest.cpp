// The manifest as outside input: what it must hold, what refuses it, and
// that what --publish writes reads back as it was.
#include <gtest/gtest.h>

#include "update/Manifest.h"

namespace corvane::update {
namespace {

using Kind = ManifestProblem::Kind;

// The length of a SHA-256 in hex, in lower case; the same length in upper case is among the
// refused texts below.
const std::string Digest(64, 'a');

// A good manifest with `files` (a JSON array's inside) and `extra` keys.
std::string manifestWith(const std::string& files, const std::string& extra = {}) {
    // `extra` goes in front of "files", so it must end with a comma of its own. The text has to
    // stay valid JSON around whatever is passed in, or a case would be refused for the wrong
    // reason.
    return R"({"format": 1, "name": "Alpha", "executable": "client.exe", "version": 3,
               "created": "2026-12-20T10:00:00Z", "expires": "2027-01-19T10:00:00Z",)" +
           extra + R"("files": [)" + files + "]}";
}

// `more` follows the digest and so has to begin with a comma. The path is pasted in unescaped: a
// backslash in it must come already escaped for JSON.
std::string fileEntry(const std::string& path, const std::string& more = {}) {
    return R"({"path": ")" + path + R"(", "size": 5, "sha256": ")" + Digest + "\"" + more + "}";
}

// The keys "chunks", "mirrors" and "later" are there to be passed over, one inside a file's entry
// and two at the top, with an array and nested objects as values.
TEST(Manifest, IsReadWithItsFieldsAndSkipsKeysItDoesNotKnow) {
    const Manifest manifest = readManifest(
        manifestWith(fileEntry("client.exe", R"(, "executable": true, "chunks": [1, 2])") + ", " +
                         fileEntry("maps/map0.mul"),
                     R"("mirrors": ["https://b.example/"], "later": {"a": {"b": 1}},)"));
    EXPECT_EQ(manifest.name, "Alpha");
    EXPECT_EQ(manifest.executable, "client.exe");
    EXPECT_EQ(manifest.version, 3u);
    EXPECT_EQ(utcTimeText(manifest.created), "2026-12-20T10:00:00Z");
    // From 20 December to 19 January is 11 + 19 = 30 days of 86400 seconds.
    EXPECT_EQ(manifest.expires - manifest.created, 30 * 86400);
    ASSERT_EQ(manifest.files.size(), 2u);
    EXPECT_TRUE(manifest.files[0].executable);
    // The second entry has no "executable" key, which reads as false.
    EXPECT_FALSE(manifest.files[1].executable);
    EXPECT_EQ(manifest.files[1].parts, (std::vector<std::string>{"maps", "map0.mul"}));
    // The sum of the sizes of the two entries, 5 + 5.
    EXPECT_EQ(manifest.bytes(), 10u);
}

// The values sit at the edges where a round trip could lose something: the largest 64-bit version,
// which a double or a signed number would not hold, a leap day, an expiry one second after
// creation, a size of 0 and one of 2^40, and names with spaces and letters outside ASCII.
TEST(Manifest, WrittenReadsBackAsItWas) {
    Manifest written;
    written.name = "Città «Δ»";
    written.executable = "client.exe";
    written.version = 18446744073709551615u;
    written.created = utcTimeFrom("2024-02-29T23:59:59Z").value();
    written.expires = written.created + 1;
    written.files = {{"a b/ü.txt", {"a b", "ü.txt"}, 0, Digest, true},
                     {"z", {"z"}, 1ull << 40, std::string(64, '0'), false}};
    const Manifest read = readManifest(manifestText(written));
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.version, written.version);
    EXPECT_EQ(read.created, written.created);
    EXPECT_EQ(read.expires, written.expires);
    ASSERT_EQ(read.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.files[i].path, written.files[i].path);
        EXPECT_EQ(read.files[i].parts, written.files[i].parts);
        EXPECT_EQ(read.files[i].size, written.files[i].size);
        EXPECT_EQ(read.files[i].sha256, written.files[i].sha256);
        EXPECT_EQ(read.files[i].executable, written.files[i].executable);
    }
    // The first two digits of the digest name the directory, and the file name keeps all 64 of
    // them.
    EXPECT_EQ(objectPath(Digest), "objects/aa/" + Digest);
}

struct Refused {
    std::string text;
    Kind kind;
    // Left empty where only the kind is compared.
    std::string detail;
};

TEST(Manifest, OutOfPlaceRefusesItNamingWhat) {
    const std::string good = manifestWith(fileEntry("a"));
    // Changes the first match in a copy of the good text. If `from` is not there, find gives npos
    // and replace throws std::out_of_range, so a case that no longer fits manifestWith() fails
    // instead of testing an unchanged manifest.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    // Nearly every case is one step away from a good manifest, so the refusal can be put down to
    // that step. Format 2 is a newer format while 0 is a bad field, and 29 February 2027 does not
    // exist. "d" with "d/x" clashes in either order, since d can't be both file and directory; the
    // detail names the later entry. The four backslashes become two in the JSON and one in the
    // path, and a\b then counts as the same name as a/b.
    const Refused cases[] = {
        {"", Kind::NotJson, {}},
        {"[1, 2]", Kind::NotJson, {}},
        {good.substr(0, good.size() - 1), Kind::NotJson, {}},
        {std::string(100, '[') + std::string(100, ']'), Kind::NotJson, {}},
        {replaced("\"format\": 1", "\"format\": 2"), Kind::NewFormat, "2"},
        {replaced("\"format\": 1", "\"format\": 0"), Kind::BadField, "format"},
        {replaced("\"format\": 1,", ""), Kind::BadField, "format"},
        {replaced("\"version\": 3", "\"version\": -3"), Kind::BadField, "version"},
        {replaced("\"version\": 3", "\"version\": 3.5"), Kind::BadField, "version"},
        {replaced("\"version\": 3", "\"version\": \"3\""), Kind::BadField, "version"},
        {replaced("\"version\": 3", "\"version\": 0"), Kind::BadField, "version"},
        {replaced("\"name\": \"Alpha\"", "\"name\": \"\""), Kind::BadField, "name"},
        {replaced("\"name\": \"Alpha\"", "\"name\": \"A\\nB\""), Kind::BadField, "name"},
        {replaced("client.exe", "bin/client.exe"), Kind::BadField, "executable"},
        {replaced("2026-12-20T10:00:00Z", "2026-12-20 10:00:00"), Kind::BadField, "created"},
        {replaced("2027-01-19T10:00:00Z", "2027-02-29T10:00:00Z"), Kind::BadField, "expires"},
        {replaced("\"files\": [", "\"files\": {\"a\": ["), Kind::NotJson, {}},
        {manifestWith("3"), Kind::BadField, "files[0]"},
        {manifestWith(R"({"path": "a", "size": 5})"), Kind::BadField, "files[0].sha256"},
        {manifestWith(fileEntry("a") + R"(, {"path": "b", "size": 5, "sha256": ")" +
                      std::string(64, 'A') + "\"}"),
         Kind::BadField, "files[1].sha256"},
        {manifestWith(R"({"path": "a", "size": -1, "sha256": ")" + Digest + "\"}"), Kind::BadField,
         "files[0].size"},
        {manifestWith(fileEntry("a", R"(, "executable": 1)")), Kind::BadField,
         "files[0].executable"},
        {manifestWith(fileEntry("../evil")), Kind::BadPath, "../evil"},
        {manifestWith(fileEntry("/etc/passwd")), Kind::BadPath, "/etc/passwd"},
        {manifestWith(fileEntry("C:/x")), Kind::BadPath, "C:/x"},
        {manifestWith(fileEntry("//server/share/x")), Kind::BadPath, "//server/share/x"},
        {manifestWith(fileEntry("a/../../x")), Kind::BadPath, "a/../../x"},
        {manifestWith(fileEntry("./")), Kind::BadPath, "./"},
        {manifestWith(fileEntry(std::string(256, 'x'))), Kind::BadPath, std::string(256, 'x')},
        {manifestWith(fileEntry("d/x") + ", " + fileEntry("d/x")), Kind::SameName, "d/x"},
        {manifestWith(fileEntry("d") + ", " + fileEntry("d/x")), Kind::SameName, "d/x"},
        {manifestWith(fileEntry("d/x") + ", " + fileEntry("d")), Kind::SameName, "d"},
        {manifestWith(fileEntry("a/b") + ", " + fileEntry("a\\\\b")), Kind::SameName, "a\\b"},
        {"{\"name\": \"\xff\"}", Kind::NotJson, {}},
        {std::string(MaxManifestSize + 1, ' '), Kind::TooLarge,
         std::to_string(MaxManifestSize + 1)},
    };
    for (const Refused& c : cases) {
        // ADD_FAILURE does not end the test, so the remaining cases still run after one that was
        // read. The printed text is cut to 200 characters because the last case is longer than
        // MaxManifestSize.
        try {
            readManifest(c.text);
            ADD_FAILURE() << "read: " << c.text.substr(0, 200);
        } catch (const ManifestProblem& problem) {
            EXPECT_EQ(problem.kind(), c.kind) << c.text.substr(0, 200) << ": " << problem.detail();
            if (!c.detail.empty()) {
                EXPECT_EQ(problem.detail(), c.detail) << c.text.substr(0, 200);
            }
        }
    }
}

TEST(Manifest, TimesAreUtcInOneFormOnly) {
    EXPECT_EQ(utcTimeFrom("1970-01-01T00:00:00Z"), 0);
    // 1 March 2000 is day 10957 + 31 + 29 = 11017 after the epoch; times 86400, plus one second,
    // that gives 951868801. It comes out right only if 2000 counts as a leap year.
    EXPECT_EQ(utcTimeFrom("2000-03-01T00:00:01Z"), 951868801);
    EXPECT_EQ(utcTimeText(951868801), "2000-03-01T00:00:01Z");
    // The last second whose year still fits in four digits.
    EXPECT_EQ(utcTimeText(253402300799), "9999-12-31T23:59:59Z");
    // In order: month 13, 29 February in 1900, which was no leap year, hour 24, no Z, an offset in
    // place of Z, a sign where a digit belongs, and a month of one digit.
    for (const char* bad : {"2000-13-01T00:00:00Z", "1900-02-29T00:00:00Z", "2000-01-01T24:00:00Z",
                            "2000-01-01T00:00:00", "2000-01-01T00:00:00+01:00",
                            "+000-01-01T00:00:00Z", "2000-1-01T00:00:00Z"}) {
        EXPECT_FALSE(utcTimeFrom(bad)) << bad;
    }
    // The epoch itself, the last second of 29 February 2024, the first of 2100 and the last of 1
    // January 1970: both ends of a day, and a leap day, must survive the way to text and back.
    for (const std::int64_t seconds : {std::int64_t(0), std::int64_t(1709251199),
                                       std::int64_t(4102444800), std::int64_t(86399)}) {
        EXPECT_EQ(utcTimeFrom(utcTimeText(seconds)), seconds);
    }
}

}  // namespace
}  // namespace corvane::update
