/*
 * Supplies the words shown to the player, in English and Italian, and fills in their variable
 * parts. A message passes through three steps: an OwnText is chosen, which forCount swaps for its
 * singular form where the count is one; that value picks the pattern from the table of the
 * language in use; and formatText replaces the numbered places with the arguments. Both tables
 * share the same identifiers and argument numbers, so the code that asks for a message need not
 * know the language. The two functions keep no state between calls.
 */
#include "core/OwnTexts.h"

#include <utility>

namespace corvane {

// The entries carry no label the compiler sees: the name after each is only a comment, and a text
// is found by its position. One added, removed or moved here must be so in the Italian table and
// in OwnText too, or the texts after it answer to the wrong names. Neighbouring literals without a
// comma are one text, which is how the long ones are split, each part ending in the space or line
// break it needs. A comma lost between "Ok" and "Cancel" would likewise give "OkCancel" and move
// each later text up by one place.
const OwnTextSet EnglishOwnTexts = {{
    "%1 of %2 file could not be copied into %3. First: \"%4\": %5",   // CopyFailedOne
    "%1 of %2 files could not be copied into %3. First: \"%4\": %5",  // CopyFailedMany
    "the current directory",                                          // CurrentDirectoryName
    "the shard list cannot store its name",                           // NameNotStorable
    "Create desktop shortcut",                                        // CreateShortcutItem
    "You must choose the shard for the shortcut first",               // ShortcutNoShard
    "Desktop shortcut created: %1",                                   // ShortcutWritten
    "Cannot create the desktop shortcut for \"%1\": %2",              // ShortcutFailed
    "not enough free space for the files, so none was copied",        // NoRoom
    "Restore game files",                                             // RestoreItem
    "Restore the game files in %3?\n"
    "Original files to put back: %1\n"
    "Added files to remove: %2",                                          // RestoreConfirm
    "Nothing to restore in %1",                                           // NothingToRestore
    "Restored %3: original files put back: %1, added files removed: %2",  // RestoreDone
    "Files changed since Corvane wrote them, left alone: %1. First: %2",  // RestoreLeftAlone
    "Files kept aside that were not put back, as the game directory has files of their "
    "names: %1, in %2. First: %3",  // RestoreSetAside
    "Corvane's record of the game's original files was missing or incomplete: game files "
    "it could not account for were kept aside before being replaced: %1, in %2",  // StartSetAside
    "the record of the game's original files cannot hold its name",  // NameNotRecordable
    "Ok",                                                            // ConfirmOk
    "Cancel",                                                        // ConfirmCancel
    "Another Corvane is working on the game directory %1, so nothing was done. Try again when "
    "it has finished.",  // StoreBusy
    "Corvane is already open with the data directory %1 but did not answer (it may be open on "
    "another computer), so no second window opens.",  // WindowElsewhere
    "Files that could not be put back or removed now, as the game may still hold them (close "
    "it and restore again): %1. First: %2",                                   // RestoreNotNow
    "Verify the game files of this shard",                                    // VerifyItem
    "You must choose the shard to verify first",                              // VerifyNoShard
    "Verifying the game files of %1...",                                      // VerifyProgress
    "The game directory %2 holds all %3 files of %1 as the shard has them.",  // VerifyAllRight
    "The game directory %2 holds the one file of %1 as the shard has it.",    // VerifyAllRightOne
    "%3 of the %4 files of %1 are not in the game directory %2 as the shard has them.",  // VerifyWrong
    "Of the files of %1, %3 of %4 is not in the game directory %2 as the shard has it.",  // VerifyWrongOne
    "Original game files missing from Corvane's store or changed there: %1",  // VerifyOriginalsWrong
    "The verify of %1 was cancelled.",                                        // VerifyCancelled
    "differs: %1",                                                            // FindingDiffers
    "missing: %1",                                                            // FindingMissing
    "not a regular file: %1",                                                 // FindingNotRegular
    "cannot be read: %1: %2",                                                 // FindingUnreadable
    "missing from the shard: %1",           // FindingSourceMissing
    "original missing from the store: %1",  // FindingOriginalMissing
    "original changed in the store: %1",    // FindingOriginalChanged
    "Repair",                               // RepairButton
    "Close",                                // CloseButton
    "Files copied again into %2: %1",       // RepairDone
    "Files already as the shard has them by then, "
    "left alone: %1",  // RepairAlreadyRight
    "Files changed since the verify, left as they are (verify again): %1. "
    "First: %2",  // RepairChangedSince
    "\"%1\" cannot be kept in Corvane's files: the system's code page cannot hold all of its "
    "characters. Choose a name or folder without them.",  // NotInCodePage
    "Import a shard from an archive...",                  // ImportItem
    "Update this shard from an archive...",               // UpdateItem
    "Export this shard...",                               // ExportItem
    "You must choose the shard to update first",          // UpdateNoShard
    "You must choose the shard to export first",          // ExportNoShard
    "Archives",                                           // ArchiveFilter
    "Zip archives",                                       // ZipFilter
    "Unpacking %1...",                                    // ImportProgress
    "Writing %1...",                                      // ExportProgress
    "Cannot read the archive %1: %2",                     // ArchiveUnreadable
    "The archive %1 is encrypted: Corvane does not unpack encrypted archives.",  // ArchiveEncrypted
    "The archive %1 holds two entries named %2, so nothing was unpacked.",       // ArchiveSameName
    "The files of the archive %1 need %2 MB, but only %3 MB are free in %4, so nothing was "
    "unpacked.",  // ArchiveNoRoom
    "The files of the archive %1 need %2 MB, but only %3 MB is free in %4, so nothing was "
    "unpacked.",  // ArchiveNoRoomOne
    "The entry %2 of the archive %1 does not hold the bytes its header declares, so nothing "
    "was unpacked.",                                          // ArchiveWrongSize
    "Nothing was unpacked from the archive %1: %2",           // ImportFailed
    "The import of %1 was cancelled; nothing was unpacked.",  // ImportCancelled
    "Another Corvane is importing a shard into %1. Try again when it has finished.",  // ImportBusy
    "%1 files unpacked into %2.",                                    // ImportUnpacked
    "%1 file unpacked into %2.",                                     // ImportUnpackedOne
    "%1 of them are in sub-folders, which a Start does not copy.",   // ImportInSubfolders
    "%1 of them is in a sub-folder, which a Start does not copy.",   // ImportInSubfoldersOne
    "%1 entries of the archive were not unpacked:",                  // ImportSkipped
    "%1 entry of the archive was not unpacked:",                     // ImportSkippedOne
    "The archive's description file is not valid and was ignored.",  // ImportDescriptionBad
    "A shard named %1 exists. Replace its files with those of the archive %2?",  // UpdateConfirm
    "The shard %1 was updated from the archive %2.",                             // ShardUpdated
    "The shard %1 was exported to %2 (%3 files).",                               // ExportDone
    "The shard %1 was exported to %2 (%3 file).",                                // ExportDoneOne
    "Cannot export the shard %1: %2",                                            // ExportFailed
    "The export to %1 was cancelled; nothing was written.",                      // ExportCancelled
    "it leads out of the shard's folder",                                        // SkipParent
    "an absolute path",                                                          // SkipAbsolute
    "a drive letter",                                                            // SkipDrive
    "a network path",                                                            // SkipNetwork
    "a name the system cannot hold",                                             // SkipNotHoldable
    "a link",                                                                    // SkipLink
    "a device",                                                                  // SkipDevice
    "a FIFO",                                                                    // SkipFifo
    "not a file or folder",                                                      // SkipNotAFile
    "its size is not declared",                                                  // SkipSizeUnknown
    "Another Corvane is changing the shard list in %1, so nothing was done. Try again when it "
    "has finished.",  // ShardListBusy
    "Another Corvane is using the files of the shard in %1, so nothing was done. Try again when "
    "it has finished.",                                                           // ShardFilesBusy
    "Waiting for another Corvane, which is working on the game directory %1...",  // StoreWait
    "Waiting for another Corvane, which is changing the shard list in %1...",     // ShardListWait
    "Waiting for another Corvane, which is using the files of the shard in %1...",  // ShardFilesWait
    "Waiting for the client of the shard just started to be launched...",           // LaunchWait
    "Waiting for another Corvane, which is importing a shard into %1...",           // ImportWait
    "it has no name",                                                               // SkipNoName
    "its name is not UTF-8, though the archive says it is",  // SkipNameUnreadable
    "[entry %1]",                                            // UnnamedEntry
    "The archive %1 is damaged in its entry %2 (%3), so nothing was unpacked.",  // ArchiveDamagedIn
    "The archive %1 is damaged after its entry %2 (%3), so nothing was unpacked.",  // ArchiveDamagedAfter
    "The archive %1 is damaged at its first entry (%2), so nothing was unpacked.",  // ArchiveDamagedAtStart
    "and %1 more entries (%2)",  // ImportSkippedBeyond
    "and %1 more entry (%2)",    // ImportSkippedBeyondOne
    "The archive %1 holds more than %2 entries, more than Corvane unpacks, so nothing was "
    "unpacked.",      // ArchiveTooManyEntries
    "Reading %1...",  // ImportReading
    "The archive %1 asks for %2 MB of memory to be unpacked (its %3 compression's dictionary), "
    "more than the %4 MB Corvane gives an archive, so nothing was unpacked. Packed with a "
    "smaller dictionary (xz -8, 7z -mx=7 or less), it can be imported.",  // ArchiveTooDemanding
    "The archive %1 is packed in a way Corvane does not read (%2), so nothing was "
    "unpacked.",                                                         // ArchiveUnsupported
    "it is not UTF-8 text",                                              // OptionNotUtf8
    "it holds a control character, such as a NUL or a line break",       // OptionControlCharacter
    "it is empty",                                                       // OptionEmpty
    "it is not a full path",                                             // OptionNotFullPath
    "the data files' code page cannot hold all of its characters",       // OptionNotInCodePage
    "the folder does not exist",                                         // OptionNoSuchDirectory
    "it is not NAME=VALUE",                                              // OptionNotEnvironment
    "it is not an http or https address",                                // OptionNotUrl
    "it is not a minisign public key (56 characters starting with RW)",  // OptionNotPublicKey
    "it is not a whole number from 1 to 16",                             // OptionNotCount
    "it was given twice",                                                // OptionGivenTwice
    "The shard options file %1 is damaged at line %2: %3",               // OptionsDamagedAt
    "The shard options file %1 cannot be used: %2",                      // OptionsUnusable
    "\"%1\" cannot be used: %2",                                         // OptionValueRefused
    "The shard %1 cannot have options: its name is not UTF-8 text.",     // OptionsNameNotUtf8
    "Options...",                                                        // OptionsButton
    "Shard options",                                                     // OptionsCaption
    "Client arguments, one a line:",                                     // OptionsArguments
    "Game directory of its own (empty: the configured one):",            // OptionsGameDir
    "Environment variables, NAME=VALUE, one a line:",                    // OptionsEnvironment
    "Wine prefix of a Windows client (made when missing):",              // OptionsWinePrefix
    "Wrapper command, one word a line (such as gamemoderun):",           // OptionsWrapper
    "Choose...",                                                         // OptionsChoose
    "The server of the shard %1 could not be reached at %2: %3",         // SyncUnreachable
    "The update of the shard %1 was refused: %2 is larger than a manifest or its signature may be",  // SyncTooLarge
    "The update of the shard %1 was refused: the manifest at %2 is not signed by the shard's key, "
    "or was altered",  // SyncBadSignature
    "The update of the shard %1 was refused: the manifest at %2 is signed by another key (%3), and "
    "no change of key signed by the shard's key names it",  // SyncOtherKey
    "The update of the shard %1 was refused: the change of key at %2 is not signed by the shard's "
    "key, or names another",  // SyncBadKeyChange
    "The update of the shard %1 was refused: the manifest at %2 is not as it must be (%3)",  // SyncBadManifest
    "The update of the shard %1 needs a newer Corvane: its manifest is of format %2",  // SyncNewFormat
    "The update of the shard %1 was refused: the manifest at %2 expired on %3",  // SyncExpired
    "The update of the shard %1 was refused: its version %2 is older than version %3, accepted "
    "before",  // SyncOlder
    "The file %2 of the shard %1 did not arrive as the manifest says from %3: its SHA-256 is %5 "
    "where the manifest gives %4",                                         // SyncWrongHash
    "The file %2 of the shard %1 could not be downloaded from %3: %4",     // SyncDownloadFailed
    "The update of the shard %1 needs %2 MB in %4, where %3 MB are free",  // SyncNoRoom
    "The update of the shard %1 could not write %2: %3",                   // SyncFailed
    "Another Corvane is updating the shard %1, so nothing was done. Try again when it has "
    "finished.",  // SyncBusy
    "The update of the shard %1 was stopped; what was downloaded is kept for the next one",  // SyncCancelled
    "The shard keeps the files it had.",                                    // SyncKept
    "The shard starts with the files it has.",                              // SyncStartsAnyway
    "The shard %1 is up to date (version %2).",                             // SyncUpToDate
    "The shard %1 was updated to version %2: %3 files downloaded, %4 MB.",  // SyncUpdated
    "The shard %1 is not subscribed to a server: subscribe it with --subscribe NAME URL --key KEY, "
    "or in its editor",                                         // SyncNotSubscribed
    "Checking the files of %1...",                              // SyncChecking
    "Downloading the update of %1...",                          // SyncDownloading
    "Update this shard from its server",                        // SyncItem
    "You must choose the shard to update first",                // SyncNoShard
    "The shard %1 is subscribed to %2, signed by the key %3.",  // Subscribed
    "Updates from %1, key %2, version %3",                      // SubscriptionLine
    "none yet",                                                 // NoVersionYet
    "Version %1 of %2 was published into %3: %4 files, %5 MB, %6 of them new there.",  // PublishDone
    "Sign it now with: minisign -Sm %1",                             // PublishSign
    "There is no folder %1 to publish",                              // PublishNoFolder
    "%1 is inside the folder published: choose a place outside it",  // PublishOutInside
    "%1 is no file or folder, so it cannot be published",            // PublishNotAFile
    "The name %1 cannot be a file's on every player's system (Windows' rules): rename it",  // PublishBadName
    "Two files are named %1 but for letter case, which Windows cannot hold",  // PublishSameName
    "The manifest there is of version %1: publish a higher version",          // PublishNotNewer
    "Which file the shard runs is not clear: give it with --executable",      // PublishNoExecutable
    "Cannot publish: %1",                                                     // PublishFailed
    "The shard %1 was added, with a folder of its own; its files come with its first update.",  // SubscribedShardMade
    "The shard %1 now takes its updates signed by the key %2, which its old key named.",  // SyncKeyChanged
    "Updates...",                                               // UpdatesButton
    "Updates from the shard's server",                          // SubscriptionCaption
    "Address of the shard's manifest (update-url):",            // SubscriptionUrl
    "The operator's minisign public key, RW... (update-key):",  // SubscriptionKey
    "Key %1",                                                   // SubscriptionKeyId
    "Version accepted last: %1",                                // SubscriptionAccepted
    "No updates from a server",                                 // SubscriptionNone
    "Downloads at once (update-downloads):",                    // DownloadsAtOnce
}};

// Keeps the order of the English table and the meaning of each number, though not the order in
// which the numbers appear: CopyFailedMany starts with %3 here and with %1 in English. The name of
// the current directory is just "corrente", because a pattern such as "nella directory %3" already
// brings the noun, where the English "into %3" needs the whole phrase. CopyFailedOne and
// CopyFailedMany are alike, as are ExportDone and ExportDoneOne; both entries must stay, since the
// form is chosen by count without regard to the language.
const OwnTextSet ItalianOwnTexts = {{
    "File non copiati nella directory %3: %1 su %2. Primo: \"%4\": %5",  // CopyFailedOne
    "File non copiati nella directory %3: %1 su %2. Primo: \"%4\": %5",  // CopyFailedMany
    "corrente",                                                          // CurrentDirectoryName
    "l'elenco degli shard non ammette il suo nome",                      // NameNotStorable
    "Crea collegamento sul desktop",                                     // CreateShortcutItem
    "Devi prima scegliere lo shard per il collegamento",                 // ShortcutNoShard
    "Collegamento sul desktop creato: %1",                               // ShortcutWritten
    "Impossibile creare il collegamento per \"%1\": %2",                 // ShortcutFailed
    "spazio libero insufficiente per i file, nessuno è stato copiato",   // NoRoom
    "Ripristina i file del gioco",                                       // RestoreItem
    "Ripristinare i file del gioco in %3?\n"
    "File originali da rimettere: %1\n"
    "File aggiunti da rimuovere: %2",  // RestoreConfirm
    "Niente da ripristinare in %1",    // NothingToRestore
    "Directory %3 ripristinata: file originali rimessi: %1, file aggiunti rimossi: %2",  // RestoreDone
    "File modificati dopo la copia di Corvane, lasciati com'erano: %1. Primo: %2",  // RestoreLeftAlone
    "File conservati a parte e non rimessi, perché nella directory del gioco ci sono file "
    "con lo stesso nome: %1, in %2. Primo: %3",  // RestoreSetAside
    "Il registro dei file originali del gioco mancava o era incompleto: i file del gioco "
    "non riconosciuti sono stati conservati a parte prima di essere sostituiti: %1, in %2",  // StartSetAside
    "il registro dei file originali del gioco non ammette il suo nome",  // NameNotRecordable
    "Ok",                                                                // ConfirmOk
    "Annulla",                                                           // ConfirmCancel
    "Un altro Corvane sta lavorando sulla directory del gioco %1, quindi non è stato fatto "
    "nulla. Riprova quando avrà finito.",  // StoreBusy
    "Corvane è già aperto con la directory dei dati %1 ma non ha risposto (forse è aperto su un "
    "altro computer), quindi non si apre una seconda finestra.",  // WindowElsewhere
    "File che non è stato possibile rimettere o rimuovere ora, forse perché il gioco li tiene "
    "aperti (chiudilo e ripeti il ripristino): %1. Primo: %2",  // RestoreNotNow
    "Verifica i file del gioco di questo shard",                // VerifyItem
    "Devi prima scegliere lo shard da verificare",              // VerifyNoShard
    "Verifica dei file del gioco di %1...",                     // VerifyProgress
    "La directory del gioco %2 contiene tutti i %3 file di %1 come li ha lo shard.",  // VerifyAllRight
    "La directory del gioco %2 contiene l'unico file di %1 come lo ha lo shard.",  // VerifyAllRightOne
    "File di %1 diversi da come li ha lo shard nella directory del gioco %2: %3 su %4.",  // VerifyWrong
    "File di %1 diverso da come lo ha lo shard nella directory del gioco %2: %3 su %4.",  // VerifyWrongOne
    "File originali del gioco mancanti o modificati nell'archivio di Corvane: %1",  // VerifyOriginalsWrong
    "La verifica di %1 è stata annullata.",          // VerifyCancelled
    "diverso: %1",                                   // FindingDiffers
    "mancante: %1",                                  // FindingMissing
    "non è un file normale: %1",                     // FindingNotRegular
    "illeggibile: %1: %2",                           // FindingUnreadable
    "mancante nello shard: %1",                      // FindingSourceMissing
    "originale mancante nell'archivio: %1",          // FindingOriginalMissing
    "originale modificato nell'archivio: %1",        // FindingOriginalChanged
    "Ripara",                                        // RepairButton
    "Chiudi",                                        // CloseButton
    "File copiati di nuovo nella directory %2: %1",  // RepairDone
    "File già come li ha lo shard, "
    "lasciati come sono: %1",  // RepairAlreadyRight
    "File cambiati dopo la verifica, lasciati come sono (verifica di nuovo): %1. "
    "Primo: %2",  // RepairChangedSince
    "\"%1\" non può essere conservato nei file di Corvane: la tabella codici del sistema non "
    "ne può contenere tutti i caratteri. Scegli un nome o una cartella senza di essi.",  // NotInCodePage
    "Importa uno shard da un archivio...",                           // ImportItem
    "Aggiorna questo shard da un archivio...",                       // UpdateItem
    "Esporta questo shard...",                                       // ExportItem
    "Devi prima scegliere lo shard da aggiornare",                   // UpdateNoShard
    "Devi prima scegliere lo shard da esportare",                    // ExportNoShard
    "Archivi",                                                       // ArchiveFilter
    "Archivi zip",                                                   // ZipFilter
    "Estrazione di %1...",                                           // ImportProgress
    "Scrittura di %1...",                                            // ExportProgress
    "Impossibile leggere l'archivio %1: %2",                         // ArchiveUnreadable
    "L'archivio %1 è cifrato: Corvane non estrae archivi cifrati.",  // ArchiveEncrypted
    "L'archivio %1 contiene due voci di nome %2, quindi non è stato estratto nulla.",  // ArchiveSameName
    "I file dell'archivio %1 occupano %2 MB, ma in %4 ne restano liberi solo %3, quindi non è "
    "stato estratto nulla.",  // ArchiveNoRoom
    "I file dell'archivio %1 occupano %2 MB, ma in %4 ne resta libero solo %3, quindi non è "
    "stato estratto nulla.",  // ArchiveNoRoomOne
    "La voce %2 dell'archivio %1 non contiene i byte dichiarati nella sua intestazione, quindi "
    "non è stato estratto nulla.",                                          // ArchiveWrongSize
    "Non è stato estratto nulla dall'archivio %1: %2",                      // ImportFailed
    "L'importazione di %1 è stata annullata; non è stato estratto nulla.",  // ImportCancelled
    "Un altro Corvane sta importando uno shard in %1. Riprova quando avrà finito.",  // ImportBusy
    "File estratti in %2: %1.",                                    // ImportUnpacked
    "%1 file estratto in %2.",                                     // ImportUnpackedOne
    "Di questi, %1 sono in sottocartelle, che Start non copia.",   // ImportInSubfolders
    "Di questi, %1 è in una sottocartella, che Start non copia.",  // ImportInSubfoldersOne
    "Voci dell'archivio non estratte: %1",                         // ImportSkipped
    "Voce dell'archivio non estratta: %1",                         // ImportSkippedOne
    "Il file di descrizione dell'archivio non è valido ed è stato ignorato.",  // ImportDescriptionBad
    "Esiste già uno shard di nome %1. Sostituirne i file con quelli dell'archivio %2?",  // UpdateConfirm
    "Lo shard %1 è stato aggiornato dall'archivio %2.",                    // ShardUpdated
    "Lo shard %1 è stato esportato in %2 (%3 file).",                      // ExportDone
    "Lo shard %1 è stato esportato in %2 (%3 file).",                      // ExportDoneOne
    "Impossibile esportare lo shard %1: %2",                               // ExportFailed
    "L'esportazione in %1 è stata annullata; non è stato scritto nulla.",  // ExportCancelled
    "porta fuori dalla cartella dello shard",                              // SkipParent
    "un percorso assoluto",                                                // SkipAbsolute
    "una lettera di unità",                                                // SkipDrive
    "un percorso di rete",                                                 // SkipNetwork
    "un nome che il sistema non ammette",                                  // SkipNotHoldable
    "un collegamento",                                                     // SkipLink
    "un dispositivo",                                                      // SkipDevice
    "una FIFO",                                                            // SkipFifo
    "non è né un file né una cartella",                                    // SkipNotAFile
    "la sua dimensione non è dichiarata",                                  // SkipSizeUnknown
    "Un altro Corvane sta modificando l'elenco degli shard in %1, quindi non è stato fatto "
    "nulla. Riprova quando avrà finito.",  // ShardListBusy
    "Un altro Corvane sta usando i file dello shard in %1, quindi non è stato fatto nulla. "
    "Riprova quando avrà finito.",  // ShardFilesBusy
    "In attesa di un altro Corvane, che sta lavorando sulla directory del gioco %1...",  // StoreWait
    "In attesa di un altro Corvane, che sta modificando l'elenco degli shard in %1...",  // ShardListWait
    "In attesa di un altro Corvane, che sta usando i file dello shard in %1...",  // ShardFilesWait
    "In attesa dell'avvio del client dello shard appena avviato...",              // LaunchWait
    "In attesa di un altro Corvane, che sta importando uno shard in %1...",       // ImportWait
    "non ha un nome",                                                             // SkipNoName
    "il suo nome non è UTF-8, anche se l'archivio lo dichiara tale",  // SkipNameUnreadable
    "[voce %1]",                                                      // UnnamedEntry
    "L'archivio %1 è danneggiato nella voce %2 (%3), quindi non è stato estratto nulla.",  // ArchiveDamagedIn
    "L'archivio %1 è danneggiato dopo la voce %2 (%3), quindi non è stato estratto nulla.",  // ArchiveDamagedAfter
    "L'archivio %1 è danneggiato nella prima voce (%2), quindi non è stato estratto nulla.",  // ArchiveDamagedAtStart
    "e altre %1 voci (%2)",  // ImportSkippedBeyond
    "e %1 altra voce (%2)",  // ImportSkippedBeyondOne
    "L'archivio %1 contiene più di %2 voci, più di quante Corvane ne estragga, quindi non è "
    "stato estratto nulla.",  // ArchiveTooManyEntries
    "Lettura di %1...",       // ImportReading
    "L'archivio %1 chiede %2 MB di memoria per essere estratto (il dizionario della sua "
    "compressione %3), più dei %4 MB che Corvane concede a un archivio, quindi non è stato "
    "estratto nulla. Compresso con un dizionario più piccolo (xz -8, 7z -mx=7 o meno), si può "
    "importare.",  // ArchiveTooDemanding
    "L'archivio %1 è compresso in un modo che Corvane non legge (%2), quindi non è stato "
    "estratto nulla.",                                              // ArchiveUnsupported
    "non è testo UTF-8",                                            // OptionNotUtf8
    "contiene un carattere di controllo, come un NUL o un a capo",  // OptionControlCharacter
    "è vuoto",                                                      // OptionEmpty
    "non è un percorso completo",                                   // OptionNotFullPath
    "la code page dei file di dati non ne può contenere tutti i caratteri",  // OptionNotInCodePage
    "la cartella non esiste",           // OptionNoSuchDirectory
    "non è nella forma NOME=VALORE",    // OptionNotEnvironment
    "non è un indirizzo http o https",  // OptionNotUrl
    "non è una chiave pubblica minisign (56 caratteri che iniziano con RW)",  // OptionNotPublicKey
    "non è un numero intero da 1 a 16",                                       // OptionNotCount
    "è stato indicato due volte",                                             // OptionGivenTwice
    "Il file delle opzioni degli shard %1 è danneggiato alla riga %2: %3",    // OptionsDamagedAt
    "Il file delle opzioni degli shard %1 non è utilizzabile: %2",            // OptionsUnusable
    "\"%1\" non è utilizzabile: %2",                                          // OptionValueRefused
    "Lo shard %1 non può avere opzioni: il suo nome non è testo UTF-8.",      // OptionsNameNotUtf8
    "Opzioni...",                                                             // OptionsButton
    "Opzioni dello shard",                                                    // OptionsCaption
    "Argomenti del client, uno per riga:",                                    // OptionsArguments
    "Directory del gioco propria (vuota: quella configurata):",               // OptionsGameDir
    "Variabili d'ambiente, NOME=VALORE, una per riga:",                       // OptionsEnvironment
    "Prefisso Wine di un client Windows (creato se manca):",                  // OptionsWinePrefix
    "Comando wrapper, una parola per riga (ad esempio gamemoderun):",         // OptionsWrapper
    "Sfoglia...",                                                             // OptionsChoose
    "Il server dello shard %1 non è raggiungibile all'indirizzo %2: %3",      // SyncUnreachable
    "L'aggiornamento dello shard %1 è stato rifiutato: %2 è più grande di quanto possa esserlo un "
    "manifesto o la sua firma",  // SyncTooLarge
    "L'aggiornamento dello shard %1 è stato rifiutato: il manifesto in %2 non è firmato con la "
    "chiave dello shard, o è stato alterato",  // SyncBadSignature
    "L'aggiornamento dello shard %1 è stato rifiutato: il manifesto in %2 è firmato con un'altra "
    "chiave (%3), e nessun cambio di chiave firmato con la chiave dello shard la nomina",  // SyncOtherKey
    "L'aggiornamento dello shard %1 è stato rifiutato: il cambio di chiave in %2 non è firmato con "
    "la chiave dello shard, o ne nomina un'altra",  // SyncBadKeyChange
    "L'aggiornamento dello shard %1 è stato rifiutato: il manifesto in %2 non è come deve essere "
    "(%3)",  // SyncBadManifest
    "L'aggiornamento dello shard %1 richiede un Corvane più recente: il suo manifesto è del "
    "formato %2",  // SyncNewFormat
    "L'aggiornamento dello shard %1 è stato rifiutato: il manifesto in %2 è scaduto il %3",  // SyncExpired
    "L'aggiornamento dello shard %1 è stato rifiutato: la sua versione %2 è più vecchia della "
    "versione %3, già accettata",  // SyncOlder
    "Il file %2 dello shard %1 non è arrivato da %3 come dice il manifesto: il suo SHA-256 è %5 "
    "invece di %4",                                               // SyncWrongHash
    "Impossibile scaricare il file %2 dello shard %1 da %3: %4",  // SyncDownloadFailed
    "L'aggiornamento dello shard %1 richiede %2 MB in %4, dove ne sono liberi %3",  // SyncNoRoom
    "L'aggiornamento dello shard %1 non ha potuto scrivere %2: %3",                 // SyncFailed
    "Un altro Corvane sta aggiornando lo shard %1, quindi non è stato fatto nulla. Riprova "
    "quando avrà finito.",  // SyncBusy
    "L'aggiornamento dello shard %1 è stato interrotto; quanto scaricato è conservato per il "
    "prossimo",                                 // SyncCancelled
    "Lo shard conserva i file che aveva.",      // SyncKept
    "Lo shard si avvia con i file che ha.",     // SyncStartsAnyway
    "Lo shard %1 è aggiornato (versione %2).",  // SyncUpToDate
    "Lo shard %1 è stato aggiornato alla versione %2: %3 file scaricati, %4 MB.",  // SyncUpdated
    "Lo shard %1 non è abbonato a un server: abbonalo con --subscribe NOME URL --key CHIAVE, o nel "
    "suo editor",                                              // SyncNotSubscribed
    "Controllo dei file di %1...",                             // SyncChecking
    "Download dell'aggiornamento di %1...",                    // SyncDownloading
    "Aggiorna questo shard dal suo server",                    // SyncItem
    "Devi prima scegliere lo shard da aggiornare",             // SyncNoShard
    "Lo shard %1 è abbonato a %2, firmato con la chiave %3.",  // Subscribed
    "Aggiornamenti da %1, chiave %2, versione %3",             // SubscriptionLine
    "nessuna per ora",                                         // NoVersionYet
    "La versione %1 di %2 è stata pubblicata in %3: %4 file, %5 MB, %6 nuovi lì.",  // PublishDone
    "Ora firmalo con: minisign -Sm %1",                                             // PublishSign
    "Non esiste una cartella %1 da pubblicare",                            // PublishNoFolder
    "%1 è dentro la cartella pubblicata: scegli un posto fuori da essa",   // PublishOutInside
    "%1 non è un file né una cartella, quindi non può essere pubblicato",  // PublishNotAFile
    "Il nome %1 non può essere quello di un file su ogni sistema dei giocatori (le regole di "
    "Windows): rinominalo",  // PublishBadName
    "Due file si chiamano %1 a meno delle maiuscole, cosa che Windows non può contenere",  // PublishSameName
    "Il manifesto lì è della versione %1: pubblica una versione più alta",  // PublishNotNewer
    "Non è chiaro quale file esegue lo shard: indicalo con --executable",   // PublishNoExecutable
    "Impossibile pubblicare: %1",                                           // PublishFailed
    "Lo shard %1 è stato aggiunto, con una cartella sua; i suoi file arrivano con il primo "
    "aggiornamento.",  // SubscribedShardMade
    "Lo shard %1 ora riceve aggiornamenti firmati con la chiave %2, che la sua vecchia chiave ha "
    "indicato.",                                                     // SyncKeyChanged
    "Aggiornamenti...",                                              // UpdatesButton
    "Aggiornamenti dal server dello shard",                          // SubscriptionCaption
    "Indirizzo del manifesto dello shard (update-url):",             // SubscriptionUrl
    "La chiave pubblica minisign del gestore, RW... (update-key):",  // SubscriptionKey
    "Chiave %1",                                                     // SubscriptionKeyId
    "Ultima versione accettata: %1",                                 // SubscriptionAccepted
    "Nessun aggiornamento da un server",                             // SubscriptionNone
    "Download simultanei (update-downloads):",                       // DownloadsAtOnce
}};

// Chooses between identifiers, not words, so it comes before the lookup in a table and before
// formatText. Callers pass the plural form, which is the key of the pairs. The count to pass is
// the number the wording agrees with, which is not the same argument in each text: %1 for
// ImportUnpacked, %2 for CopyFailedMany ("1 of 1 file"), %3 for ExportDone, and the free
// megabytes, %3, for ArchiveNoRoom. A new text with a singular needs an entry for each form in
// both tables as well as its pair here.
OwnText forCount(OwnText text, std::uint64_t count) {
    // Each counted text with a form of its own for one.
    static constexpr std::pair<OwnText, OwnText> FormsForOne[] = {
        {OwnText::CopyFailedMany, OwnText::CopyFailedOne},
        {OwnText::VerifyAllRight, OwnText::VerifyAllRightOne},
        {OwnText::VerifyWrong, OwnText::VerifyWrongOne},
        {OwnText::ArchiveNoRoom, OwnText::ArchiveNoRoomOne},
        {OwnText::ImportUnpacked, OwnText::ImportUnpackedOne},
        {OwnText::ImportInSubfolders, OwnText::ImportInSubfoldersOne},
        {OwnText::ImportSkipped, OwnText::ImportSkippedOne},
        {OwnText::ImportSkippedBeyond, OwnText::ImportSkippedBeyondOne},
        {OwnText::ExportDone, OwnText::ExportDoneOne},
    };
    // Zero goes with the plural, as English has it: ImportUnpacked gives "0 files unpacked into
    // X." for 0, "1 file unpacked into X." for 1 and "2 files unpacked into X." for 2. A language
    // that tells apart more than one and many could not be served by this test and a table of
    // pairs.
    if (count == 1) {
        // Each plural form stands once in the table, so at most one pair can match and the order
        // of the pairs has no effect. The table is constexpr and static: it is not built again at
        // each call, and a scan from its start is enough for so few entries.
        for (const auto& [many, one] : FormsForOne) {
            // Only the plural side is compared. A singular form passed in is therefore not found:
            // it comes back unchanged for a count of 1, and for a count of 5 as well, since
            // nothing here leads from the singular to the plural. That is why a caller has to
            // start from the plural.
            if (many == text) {
                // The singular form takes the same argument numbers as the plural, so the caller
                // can pass one list of arguments whichever form it gets. It may leave a number
                // out: VerifyAllRight shows the count as %3, while VerifyAllRightOne says "the one
                // file" and uses only %1 and %2. The third argument is then just not used by
                // formatText.
                return one;
            }
        }
    }
    // Reached for each count other than 1, and for a text that has no pair. The latter makes it
    // harmless to pass a text worded so as to fit any number, such as RestoreDone with its
    // "original files put back: %1": it comes back as it went in, even for 1.
    return text;
}

// Copies the pattern in one pass from left to right and puts each argument in where its number
// stands, so "%1 of %2" with "3" and "12" gives "3 of 12". What an argument brings in is not
// searched again: a file named "%2" stays "%2" in the message and does not turn into the second
// argument. The numbers refer to places in the argument list, so a translation may change their
// order or use one twice. The arguments are views, which must stay valid until the call returns;
// the result is a string of its own.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    // Only a starting size, since the final length depends on the arguments. "Key %1" reserves 6
    // characters, while an argument of 16 makes a text of 20: the 4 of "Key " and the 16, with the
    // two of the placeholder gone. The string then grows by itself, so a wrong estimate costs an
    // allocation and never a character.
    text.reserve(pattern.size());
    // The index is moved on in the body as well, past the digit of a number that was replaced, so
    // a turn of the loop takes one character of the pattern or two. An empty pattern enters no
    // turn and gives an empty text, whatever the arguments.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Works on bytes, not on characters, which suits UTF-8 text such as an accented Italian
        // letter: each byte of a multi-byte character is 0x80 or above, so none can be taken for
        // '%' or for a digit. Those bytes go one by one to the plain append at the end of the loop
        // and keep their order, so the letter arrives whole.
        const char c = pattern[i];
        // The length is tested before the next character is read, so a '%' that ends the pattern
        // is plain text: in "100%" it is at 3, and 3 + 1 is not below 4. The test adds to i
        // because size() - 1 would wrap round for an empty view. One digit from 1 to 9 is taken,
        // so nine arguments can be reached, and "%10" is argument 1 followed by a "0". "%0" is
        // plain text. "%%" is no escape: both signs stay, and in "%%1" the second still starts a
        // placeholder.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // The patterns count from 1 and the list from 0: '1' gives 0 and '3' gives 2, the
            // third argument. C++ guarantees that the digits have consecutive values, and the test
            // above keeps the difference between 0 and 8, so the cast to an unsigned type cannot
            // wrap.
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A number beyond the arguments is left in the text as it stands, not read past the
            // end of the list. With two arguments, index 2 is not below 2, so "%3" is shown as
            // "%3", which makes a forgotten argument visible in the message. With an empty list,
            // the whole pattern comes back unchanged.
            if (index < args.size()) {
                // An initializer_list has no index operator, hence the step from begin(), which
                // the test above keeps inside the list. The argument goes in byte for byte, by the
                // length of its view: quotes around a name come from the pattern, as in "\"%1\"
                // cannot be used: %2", and an empty argument puts nothing between them.
                text += *(args.begin() + index);
                // Steps onto the digit, and the loop's own increment then steps past it. In "%1 of
                // %2" the first placeholder is met at 0: this makes i 1, the loop makes it 2, and
                // the copy goes on with the space. Without it the digit would follow its argument,
                // and "3" would come out as "31".
                ++i;
                // Passes over the append below, which would otherwise write the '%' after the
                // argument that has just replaced it.
                continue;
            }
        }
        // Takes ordinary characters and also a '%' that starts no placeholder or one without its
        // argument. Only the '%' is written in that turn: i has not been moved past the digit,
        // which the next turn copies as an ordinary character, so the unfilled "%3" comes out
        // whole.
        text += c;
    }
    return text;
}

}  // namespace corvane
