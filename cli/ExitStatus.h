#pragma once

// The exit statuses of the command line's modes (the manual page lists them).
namespace corvane::cli {

enum ExitStatus : int {
    Success = 0,
    SomeFilesNotCopied = 1,  // --start: the client was launched all the same
    ShortcutNotWritten = 1,  // --create-shortcut: the system refused the shortcut
    CannotStart = 2,         // a bad option, an unknown shard, a missing or bad setting
    SomeFilesLeftAlone = 3,  // --restore left files alone: changed since written, or in use
    // another Corvane worked on the game directory's store, or imported into
    // the data directory: nothing was done
    // (--sync: another Corvane updated the shard)
    StoreInUse = 4,
    // --verify found game files not as the shard has them, or originals
    // missing from the store; with --repair, what it could not mend
    FilesNotAsInShard = 5,
    NameTaken = 6,       // --import: a shard has the name and --update was not given
    NoExecutable = 7,    // --import, --publish: no executable is known for the shard
    ArchiveRefused = 8,  // --import: the archive was refused or could not be unpacked
    ExportFailed = 9,    // --export: the zip could not be written
    // --sync: the shard's server could not be reached, answered an error or
    // timed out; the shard keeps its files
    UpdateUnreachable = 10,
    // --sync, --subscribe: the manifest or its signature was refused (not
    // signed by the key pinned, older than the version accepted, expired,
    // out of form, too large)
    UpdateRefused = 11,
    // --sync: a file could not be downloaded whole, its SHA-256 differed
    // after every round, or it did not fit or could not be written; the
    // shard keeps its files
    UpdateFailed = 12,
    // --publish: nothing was published (the manifest stays as it was)
    PublishFailed = 13,
    // --verify, --import or --export stopped by Ctrl+C, as a shell reports a
    // program it interrupted
    Interrupted = 130,
};

}  // namespace corvane::cli
