#pragma once

// The exit statuses of the command line's modes (the manual page lists them).
namespace corvane::cli {

enum ExitStatus : int {
    Success = 0,
    SomeFilesNotCopied = 1,  // --start: the client was launched all the same
    ShortcutNotWritten = 1,  // --create-shortcut: the system refused the shortcut
    CannotStart = 2,         // a bad option, an unknown shard, a missing or bad setting
    SomeFilesLeftAlone = 3,  // --restore left files alone: changed since written, or in use
    StoreInUse = 4,  // another Corvane worked on the game directory's store: nothing was done
    // --verify found game files not as the shard has them, or originals
    // missing from the store; with --repair, what it could not mend
    FilesNotAsInShard = 5,
    Interrupted = 130,  // --verify stopped by Ctrl+C, as a shell reports a program it interrupted
};

}  // namespace corvane::cli
