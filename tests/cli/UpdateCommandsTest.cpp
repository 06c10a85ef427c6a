// --publish, as a shard's operator runs it: what it writes is what the real
// minisign signs and checks and sha256sum checks, and each refusal has its
// own status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/MinisignKeys.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "update/Manifest.h"

namespace corvane {
namespace {

using test::ProgramResult;

// Each test starts from a fresh temporary directory with a shard of two files: client.exe at its
// top and a 70,000-byte map in a sub-folder, so nested paths are covered too. The programs run
// with that directory as their current one, which is why the tests can pass relative paths such as
// shard and site and read the results back through dir.
class PublishCommand : public testing::Test {
protected:
    PublishCommand() {
        dir.makeDirectory("shard");
        dir.makeDirectory("shard/maps");
        dir.write("shard/client.exe", "client");
        dir.write("shard/maps/map0.mul", std::string(70000, 'm'));
    }

    ProgramResult corvane(const std::vector<std::string>& arguments) const {
        // HOME points into the temporary directory, so a path the program builds from it stays out
        // of the home of whoever runs the tests.
        return test::runProgram(CORVANE_PROGRAM, arguments,
                                {{"HOME", dir.path()}, {"PATH", "/usr/bin:/bin"}}, dir.path());
    }

    ProgramResult run(const std::string& program, const std::vector<std::string>& arguments) const {
        return test::runProgram(program, arguments, {{"PATH", "/usr/bin:/bin"}}, dir.path());
    }

    test::TempDir dir;
};

TEST_F(PublishCommand, WritesAManifestToSignAndObjectsThatSha256sumChecks) {
    const ProgramResult published =
        corvane({"--publish", "shard", "site", "--version", "7", "--name", "Alpha"});
    ASSERT_EQ(published.exitStatus, 0) << published.err;
    // The two files come to 70,006 bytes and are reported as 1 MB, so a small size does not show
    // as 0. Both count as new because no site folder existed before.
    EXPECT_EQ(published.out,
              "Version 7 of Alpha was published into site: 2 files, 1 MB, 2 of them new there.\n"
              "Sign it now with: minisign -Sm site/manifest.json\n");
    const update::Manifest manifest = update::readManifest(dir.read("site/manifest.json"));
    EXPECT_EQ(manifest.name, "Alpha");
    EXPECT_EQ(manifest.executable, "client.exe");  // the one .exe, as an import finds it
    EXPECT_EQ(manifest.version, 7u);
    // No --valid-days was given, so this pins the default of 30 days, 2,592,000 seconds.
    EXPECT_EQ(manifest.expires - manifest.created, 30 * 86400);
    ASSERT_EQ(manifest.files.size(), 2u);
    std::string sums;
    for (const update::ManifestFile& file : manifest.files) {
        // sha256sum reads a line as the hash, two spaces and the path. The path starts with site/
        // because run() starts the tool in the temporary directory.
        sums += file.sha256 + "  site/" + update::objectPath(file.sha256) + "\n";
    }
    dir.write("sums", sums);
    // --strict makes a malformed line fail the check, where --check alone would only warn about
    // it.
    const ProgramResult checked = run("/usr/bin/sha256sum", {"--check", "--strict", "sums"});
    EXPECT_EQ(checked.exitStatus, 0) << checked.out << checked.err;
    // The operator signs it with minisign and checks it with minisign.
    const test::MinisignKeys keys;
    // Signing leaves site/manifest.json.minisig beside the manifest. minisign -V looks there by
    // default, and the publish of version 8 has to remove that same file.
    keys.sign(dir.file("site/manifest.json"));
    const ProgramResult verified =
        run("/usr/bin/minisign", {"-V", "-P", keys.publicKey(), "-m", "site/manifest.json"});
    EXPECT_EQ(verified.exitStatus, 0) << verified.err;
    // The next version writes only the objects the site lacks, and drops the
    // signature that no longer holds.
    dir.write("shard/client.exe", "client 2");
    // Only client.exe has changed, so the map's object is already in the site and 1 of the 2 files
    // is new.
    const ProgramResult next = corvane({"--publish", "shard", "site", "--version", "8",
                                        "--valid-days", "2", "--executable", "client.exe"});
    ASSERT_EQ(next.exitStatus, 0) << next.err;
    EXPECT_NE(next.out.find("2 files, 1 MB, 1 of them new there."), std::string::npos) << next.out;
    EXPECT_FALSE(dir.exists("site/manifest.json.minisig"));
    const update::Manifest second = update::readManifest(dir.read("site/manifest.json"));
    // Without --name the shard is called after its folder; the Alpha given for version 7 is not
    // carried over.
    EXPECT_EQ(second.name, "shard");
    EXPECT_EQ(second.expires - second.created, 2 * 86400);
}

TEST_F(PublishCommand, RefusesWhatAPlayerCouldNotTakeWithAStatusOfItsOwn) {
    // Gives the site a manifest of version 3, which the first case below then meets with an equal
    // version: equal is refused, it has to be higher.
    ASSERT_EQ(corvane({"--publish", "shard", "site", "--version", "3"}).exitStatus, 0);
    struct Case {
        std::vector<std::string> arguments;
        // 2 stands for a command line that does not hold together, 13 for a publish that was
        // understood but refused. An executable that cannot be chosen has 7, checked further down.
        int status;
        std::string error;
    };
    // In the case without a site folder, --version is itself taken as the folder, which leaves the
    // 1 over as the unexpected argument.
    const std::vector<Case> cases = {
        {{"--publish", "shard", "site", "--version", "3"},
         13,
         "The manifest there is of version 3: publish a higher version"},
        {{"--publish", "none", "other", "--version", "1"}, 13, "There is no folder none"},
        {{"--publish", "shard", "shard/out", "--version", "1"},
         13,
         "shard/out is inside the folder published"},
        {{"--publish", "shard", "other"}, 2, "--publish needs the version published"},
        {{"--publish", "shard", "other", "--version", "0"}, 2, "--publish needs the version"},
        {{"--publish", "shard", "other", "--version", "1", "--valid-days", "0"},
         2,
         "--valid-days takes"},
        {{"--publish", "shard", "--version", "1"}, 2, "unexpected argument \"1\""},
        {{"--valid-days", "3"}, 2, "--valid-days goes with --publish."},
    };
    for (const Case& c : cases) {
        const ProgramResult result = corvane(c.arguments);
        // Printing arguments[1] needs at least two arguments in every case; one added with fewer
        // would read past the end.
        EXPECT_EQ(result.exitStatus, c.status) << c.arguments[1] << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_FALSE(dir.exists("shard/out"));
    EXPECT_FALSE(dir.exists("other/manifest.json"));
    // A name that Windows cannot hold, two names equal but for letter case,
    // no executable to be found, a link.
    dir.write("shard/a:b.txt", "x");
    EXPECT_EQ(corvane({"--publish", "shard", "o1", "--version", "1"}).exitStatus, 13);
    // Each offending file is removed before the next is written, so that the next refusal can only
    // come from its own cause.
    std::remove(dir.file("shard/a:b.txt").c_str());
    dir.write("shard/Maps", "x");
    EXPECT_EQ(corvane({"--publish", "shard", "o2", "--version", "1"}).exitStatus, 13);
    std::remove(dir.file("shard/Maps").c_str());
    dir.write("shard/second.exe", "x");
    // With client.exe and second.exe both at the top there is no single .exe to pick, so the
    // program asks for the choice instead of guessing.
    const ProgramResult unclear = corvane({"--publish", "shard", "o3", "--version", "1"});
    EXPECT_EQ(unclear.exitStatus, 7);
    EXPECT_NE(unclear.err.find("give it with --executable"), std::string::npos) << unclear.err;
    ASSERT_EQ(::symlink("/etc/passwd", dir.file("shard/link").c_str()), 0);
    // second.exe is still there, so the executable is named here; otherwise the run could end with
    // 7 before the link is what refuses it.
    EXPECT_EQ(corvane({"--publish", "shard", "o4", "--version", "1", "--executable", "client.exe"})
                  .exitStatus,
              13);
    // Each refused run had an output folder of its own, so a manifest left behind points to the
    // run that wrote it.
    for (const char* out :
         {"o1/manifest.json", "o2/manifest.json", "o3/manifest.json", "o4/manifest.json"}) {
        EXPECT_FALSE(dir.exists(out)) << out;
    }
}

}  // namespace
}  // namespace corvane
