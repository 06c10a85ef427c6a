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
    StoreInUse = 4,
    // --verify found game files not as the shard has them, or originals
    // missing from the store; with --repair, what it could not mend
    FilesNotAsInShard = 5,
    NameTaken = 6,       // --import: a shard has the name and --update was not given
    NoExecutable = 7,    // --import, --publish: no executable is known for the shard
    ArchiveRefused = 8,  // --import: the archive was refused or could not be unpacked
    ExportFailed = 9,    // --export: the zip could not be written
    // --publish: nothing was published (the manifest stays as it was)
    PublishFailed = 13,
    // --verify, --import or --export stopped by Ctrl+C, as a shell reports a
    // program it interrupted
    Interrupted = 130,
};

}  // namespace corvane::cli
