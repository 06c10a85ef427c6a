#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The program's own texts: messages and menu items that the designed text
// table does not have. They sit beside it, in English and Italian, and follow
// whichever designed set was applied last.
namespace corvane {

enum class OwnText : std::size_t {
    CopyFailedOne,         // %1 of %2 (a single) file; %3 where; %4 first file; %5 reason
    CopyFailedMany,        // the same, for more than one file
    CurrentDirectoryName,  // names the game directory when its setting is empty
    NameNotStorable,       // why a listed file was left out: no list line can hold its name
    CreateShortcutItem,    // the File menu's item that writes a desktop shortcut
    ShortcutNoShard,       // that item with no shard chosen
    ShortcutWritten,       // %1 the desktop entry's file
    ShortcutFailed,        // %1 the shard; %2 the reason
    NoRoom,                // why nothing was copied: the game directory's disk is too full
    RestoreItem,           // the File menu's item that gives the game directory back
    RestoreConfirm,        // %1 originals to put back; %2 files to remove; %3 where
    NothingToRestore,      // %1 the game directory
    RestoreDone,           // %1 originals put back; %2 files removed; %3 where
    RestoreLeftAlone,      // %1 how many; %2 the first with the reason
    RestoreSetAside,       // %1 files kept aside that stay there; %2 where; %3 the first
    StartSetAside,         // %1 game files no record explained, kept aside; %2 where
    NameNotRecordable,     // why a file was not copied: the store's record cannot hold its name
    ConfirmOk,             // the buttons of a confirmation, as the designed dialogs name theirs
    ConfirmCancel,
    StoreBusy,        // %1 the game directory that another Corvane is working on
    WindowElsewhere,  // %1 the data directory whose window did not answer a second start
    RestoreNotNow,    // %1 how many files the system would not let go; %2 the first with the reason
    VerifyItem,       // the File menu's item that verifies the chosen shard's game files
    VerifyNoShard,    // that item with no shard chosen
    VerifyProgress,   // %1 the shard being verified
    VerifyAllRight,   // %1 the shard; %2 the game directory; %3 files compared
    VerifyAllRightOne,  // the same for one file compared
    VerifyWrong,     // %1 the shard; %2 the game directory; %3 files found wrong; %4 files compared
    VerifyWrongOne,  // the same for one file found wrong
    VerifyOriginalsWrong,    // %1 kept originals missing from the store or changed there
    VerifyCancelled,         // %1 the shard
    FindingDiffers,          // %1 the game file's name
    FindingMissing,          // %1 the game file's name
    FindingNotRegular,       // %1 the game file's name
    FindingUnreadable,       // %1 the game file's name; %2 the reason
    FindingSourceMissing,    // %1 the shard's file
    FindingOriginalMissing,  // %1 the game file's name
    FindingOriginalChanged,  // %1 the game file's name
    RepairButton,            // the report's button that copies the files again
    CloseButton,             // the report's button that closes it
    RepairDone,              // %1 files copied again; %2 the game directory
    RepairAlreadyRight,      // %1 files found by then as the shard has them
    RepairChangedSince,      // %1 files changed since the verify; %2 the first
    NotInCodePage,           // %1 a name or path that the data files' code page cannot hold
    ImportItem,              // the File menu's item that imports a shard from an archive
    UpdateItem,              // the File menu's item that updates the chosen shard from one
    ExportItem,              // the File menu's item that exports the chosen shard
    UpdateNoShard,           // that item with no shard chosen
    ExportNoShard,           // that item with no shard chosen
    ArchiveFilter,           // the file chooser's filter: the archives read here
    ZipFilter,               // the file chooser's filter: zip archives
    ImportProgress,          // %1 the archive being unpacked
    ExportProgress,          // %1 the zip being written
    ArchiveUnreadable,       // %1 the archive; %2 the reason
    ArchiveEncrypted,        // %1 the archive
    ArchiveSameName,         // %1 the archive; %2 the name two entries share
    ArchiveNoRoom,           // %1 the archive; %2 MB needed; %3 MB free; %4 where
    ArchiveNoRoomOne,        // the same with 1 MB free
    ArchiveWrongSize,        // %1 the archive; %2 the entry
    ImportFailed,            // %1 the archive; %2 the file and the system's reason
    ImportCancelled,         // %1 the archive
    ImportBusy,              // %1 the folder another Corvane is importing into
    ImportUnpacked,          // %1 files unpacked; %2 where
    ImportUnpackedOne,       // the same for one file
    ImportInSubfolders,      // %1 of them in sub-folders, which a Start does not copy
    ImportInSubfoldersOne,   // the same for one file
    ImportSkipped,           // %1 how many entries were not unpacked; the list follows
    ImportSkippedOne,        // the same for one entry
    ImportDescriptionBad,    // the archive's description file was ignored
    UpdateConfirm,           // %1 the shard; %2 the archive
    ShardUpdated,            // %1 the shard; %2 the archive
    ExportDone,              // %1 the shard; %2 the zip; %3 files
    ExportDoneOne,           // the same for one file
    ExportFailed,            // %1 the shard; %2 the file and the reason
    ExportCancelled,         // %1 the zip
    SkipParent,              // why an entry was not unpacked: it leads out of the folder
    SkipAbsolute,            // an absolute path
    SkipDrive,               // a drive letter
    SkipNetwork,             // a network path
    SkipNotHoldable,         // a name the system cannot hold
    SkipLink,                // a link
    SkipDevice,              // a device
    SkipFifo,                // a FIFO
    SkipNotAFile,            // anything else that is no file or folder
    SkipSizeUnknown,         // a file whose size its header does not declare
    ShardListBusy,           // %1 the data directory whose shard list another Corvane is changing
    ShardFilesBusy,          // %1 the shard's folder that another Corvane is reading or replacing
    StoreWait,               // %1 the game directory another Corvane is working on: waiting
    ShardListWait,           // %1 the data directory whose shard list is being changed: waiting
    ShardFilesWait,          // %1 the shard's folder that is being read or replaced: waiting
    LaunchWait,              // the window's own Start is waiting to launch its client
    ImportWait,              // %1 the folder another Corvane is importing into: waiting
    SkipNoName,              // a file with an empty name, or "."
    SkipNameUnreadable,      // a name the format says is UTF-8 and that is not
    UnnamedEntry,            // %1 the place in the archive of an entry whose name cannot be read
    ArchiveDamagedIn,        // %1 the archive; %2 the entry whose data is damaged; %3 the reason
    ArchiveDamagedAfter,     // %1 the archive; %2 the entry after which a header is damaged; %3
    ArchiveDamagedAtStart,   // %1 the archive; %2 the reason: its first header is damaged
    ImportSkippedBeyond,     // %1 how many more entries were not unpacked; %2 for which reason
    ImportSkippedBeyondOne,  // the same for one entry
    ArchiveTooManyEntries,   // %1 the archive; %2 how many entries an import reads at most
    ImportReading,           // %1 the archive whose entries are being read
    ArchiveTooDemanding,     // %1 the archive; %2 MB it asks for; %3 its compression; %4 MB at most
    ArchiveUnsupported,      // %1 the archive; %2 how it is packed
    OptionNotUtf8,           // why an option's value is refused: not UTF-8 text
    OptionControlCharacter,  // a control character in it
    OptionEmpty,             // left empty
    OptionNotFullPath,       // a folder that is not a full path
    OptionNotInCodePage,     // a folder the data files' code page cannot hold
    OptionNoSuchDirectory,   // a game directory that does not exist
    OptionNotEnvironment,    // an environment variable that is not NAME=VALUE
    OptionNotUrl,            // an update address that is not http or https
    OptionNotPublicKey,      // an update key that is not a minisign public key
    OptionNotCount,          // downloads at once that are not a whole number from 1 to 16
    OptionGivenTwice,        // a key of one value given twice
    OptionsDamagedAt,        // %1 the shard options file; %2 the line; %3 what is wrong
    OptionsUnusable,         // %1 the shard options file; %2 what is wrong
    OptionValueRefused,      // %1 the value; %2 why
    OptionsNameNotUtf8,      // %1 the shard whose name the options file cannot hold
    OptionsButton,           // the shard editor's button that opens the options
    OptionsCaption,          // the options dialog's caption
    OptionsArguments,        // its captions: the client's arguments
    OptionsGameDir,          // the game directory of the shard's own
    OptionsEnvironment,      // the environment variables
    OptionsWinePrefix,       // the Wine prefix (Linux)
    OptionsWrapper,          // the wrapper command (Linux)
    OptionsChoose,           // the buttons that open the picker for a folder
    SyncUnreachable,         // %1 the shard; %2 the address; %3 why: no answer, an error, a timeout
    SyncTooLarge,            // %1 the shard; %2 the manifest or signature larger than it may be
    SyncBadSignature,        // %1 the shard; %2 the manifest's address
    SyncOtherKey,  // %1 the shard; %2 the manifest's address; %3 the id of the key that signed it
    SyncBadKeyChange,  // %1 the shard; %2 the statement's address
    SyncBadManifest,   // %1 the shard; %2 the manifest's address; %3 what is out of place
    SyncNewFormat,     // %1 the shard; %2 the manifest's format
    SyncExpired,       // %1 the shard; %2 the manifest's address; %3 when it expired
    SyncOlder,         // %1 the shard; %2 the version offered; %3 the version accepted before
    SyncWrongHash,     // %1 the shard; %2 the file; %3 its address; %4 the SHA-256 expected; %5 the
                       // one found
    SyncDownloadFailed,  // %1 the shard; %2 the file; %3 its address; %4 why
    SyncNoRoom,          // %1 the shard; %2 MB needed; %3 MB free; %4 where
    SyncFailed,          // %1 the shard; %2 the file; %3 the system's reason
    SyncBusy,            // %1 the shard
    SyncCancelled,       // %1 the shard
    SyncKept,            // after a failed update: the shard's files are those it had
    SyncStartsAnyway,    // after a failed update before a Start: it goes on with those files
    SyncUpToDate,        // %1 the shard; %2 its version
    SyncUpdated,         // %1 the shard; %2 its version; %3 files downloaded; %4 MB
    SyncNotSubscribed,   // %1 the shard
    SyncChecking,        // %1 the shard whose files are being hashed
    SyncDownloading,     // %1 the shard whose update is being downloaded
    SyncItem,            // the File menu's item that updates the chosen shard from its server
    SyncNoShard,         // that item with no shard chosen
    Subscribed,          // %1 the shard; %2 the manifest's address; %3 the key's id
    SubscriptionLine,    // the editor: %1 the manifest's address; %2 the key's id; %3 the version
                         // accepted
    NoVersionYet,        // the version accepted before the first update
    PublishDone,  // %1 the version; %2 the shard's name; %3 where; %4 files; %5 MB; %6 of them new
                  // there
    PublishSign,  // %1 the manifest to sign
    PublishNoFolder,   // %1 the folder
    PublishOutInside,  // %1 where the manifest would go
    PublishNotAFile,   // %1 what is no file
    PublishBadName,    // %1 the name
    PublishSameName,   // %1 the name
    PublishNotNewer,   // %1 the version published there
    PublishNoExecutable,
    PublishFailed,         // %1 the file and the system's reason
    SubscribedShardMade,   // %1 the shard made for a subscription
    SyncKeyChanged,        // %1 the shard; %2 the id of the key its old key named
    UpdatesButton,         // the shard editor's button that opens where its updates come from
    SubscriptionCaption,   // that dialog's caption
    SubscriptionUrl,       // its captions: the manifest's address
    SubscriptionKey,       // the operator's key
    SubscriptionKeyId,     // %1 the key's id as minisign prints it
    SubscriptionAccepted,  // %1 the version accepted last
    SubscriptionNone,      // the editor: a shard without a server
    DownloadsAtOnce,       // that dialog's caption of the files an update downloads at once
    Count
};

inline constexpr std::size_t OwnTextCount = static_cast<std::size_t>(OwnText::Count);

struct OwnTextSet {
    std::array<std::string_view, OwnTextCount> texts;

    std::string_view operator[](OwnText id) const { return texts[static_cast<std::size_t>(id)]; }
};

extern const OwnTextSet EnglishOwnTexts;
extern const OwnTextSet ItalianOwnTexts;

// The form of the counted text `text` for `count`: its entry for one where
// it has one (`CopyFailedMany` has `CopyFailedOne`, `ImportUnpacked` has
// `ImportUnpackedOne`, ...), else `text` itself. `count` is the number the
// text's words agree with.
OwnText forCount(OwnText text, std::uint64_t count);

// `pattern` with %1 … %9 replaced by the arguments in order; a marker without
// an argument, and any other %, stays as it is.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace corvane
