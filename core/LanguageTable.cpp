/*
 * Holds the interface's built-in English and Italian texts, each set with the name of a help file.
 * A caller indexes a TextSet with a Text value, and operator[] turns that into a plain array
 * position, so the order of the strings is what ties a text to its label. Both tables must
 * therefore follow the header's enum entry by entry, and a change to the enum needs the same
 * change in each table. The header's extern declarations give the two constants external linkage;
 * without that include, a const at namespace level would be private to this source file.
 */
#include "core/LanguageTable.h"

namespace corvane {

// The number beside a string is its Text value: Text::StartCaption is 6 and finds "Start",
// Text::ConfigCaption is 15 and finds "Options". TextCount is 43, for 0 to 42. One string too many
// does not compile, but one too few does: those after the gap move up a place and the last slot is
// left an empty view. Entries 2 and 19 must therefore stay in the list though they are empty.
// Equal texts such as 10 and 13 are separate entries, so one can change without the other.
const TextSet EnglishTexts = {
    {
        "Corvane 1.2",                               // 0 main window caption
        "Shard",                                     // 1
        "",                                          // 2
        "Add a Shard",                               // 3
        "Edit this Shard",                           // 4
        "Delete this Shard",                         // 5
        "Start",                                     // 6
        "Close after Corvane",                       // 7
        "File",                                      // 8
        "Option",                                    // 9
        "Help",                                      // 10
        "Exit",                                      // 11
        "Configuration",                             // 12
        "Help",                                      // 13
        "About",                                     // 14
        "Options",                                   // 15 configuration dialog
        "Ultima On Line Directory",                  // 16
        "Browse UO Dir",                             // 17
        "Language",                                  // 18
        "",                                          // 19
        "You must choose Ultima On Line directory",  // 20
        "Ok",                                        // 21
        "Cancel",                                    // 22
        "Select files or directory",                 // 23 picker
        "All files in directory",                    // 24
        "Select Files (Advanced)",                   // 25
        "Select All",                                // 26
        "Select All",                                // 27
        "V Select V",                                // 28
        "Remove",                                    // 29
        "Ok",                                        // 30
        "Cancel",                                    // 31
        "About",                                     // 32 about box
        "DK",                                        // 33
        "Shard",                                     // 34 shard editor
        "Shard Name",                                // 35
        "File name to Execute (in UO Dir)",          // 36
        "Chose the files / directory",               // 37
        "All files in path",                         // 38
        "Selected Files",                            // 39
        "You must select a directory",               // 40
        "Ok",                                        // 41
        "Cancel",                                    // 42
    },
    "enhelp.txt",
};

// Fills the same 43 positions as EnglishTexts, so one Text value finds the same label in either
// language: 11 is "Exit" there and "Esci" here. Entries equal in both, such as 6 and 33, are still
// written out, since a lookup does not fall back from one table to the other. Entry 36 is the
// longest of both tables with 49 characters, which matters if a text goes into the header's
// TextTable, whose elements are ShortString<50>. The views point at string literals, so they stay
// valid as long as the program runs.
const TextSet ItalianTexts = {
    {
        "Corvane 1.2",                                        // 0 main window caption
        "Shard",                                              // 1
        "",                                                   // 2
        "Nuovo Shard",                                        // 3
        "Modifica questo Shard",                              // 4
        "Cancella questo Shard",                              // 5
        "Start",                                              // 6
        "Chiudi dopo aver eseguito Ultima",                   // 7
        "File",                                               // 8
        "Opzioni",                                            // 9
        "Aiuto",                                              // 10
        "Esci",                                               // 11
        "Configurazione",                                     // 12
        "Aiuto",                                              // 13
        "Riguardo",                                           // 14
        "Opzioni",                                            // 15 configuration dialog
        "Directory di Ultima On Line",                        // 16
        "Ricerca la directory",                               // 17
        "Lingua",                                             // 18
        "",                                                   // 19
        "Devi immettere la directory di Ultima On Line",      // 20
        "Ok",                                                 // 21
        "Annulla",                                            // 22
        "Seleziona i files o la directory",                   // 23 picker
        "Tutti i files nella directory",                      // 24
        "Seleziona i files (Avanzato)",                       // 25
        "Seleziona Tutti",                                    // 26
        "Seleziona Tutti",                                    // 27
        "V Seleziona V",                                      // 28
        "Rimuovi",                                            // 29
        "Ok",                                                 // 30
        "Annulla",                                            // 31
        "Riguardo...",                                        // 32 about box
        "DK",                                                 // 33
        "Shard",                                              // 34 shard editor
        "Nome Shard",                                         // 35
        "Nome del file da eseguire (nella directory di UO)",  // 36
        "Scegli i files o la directory",                      // 37
        "Tutti i files della directory",                      // 38
        "Seleziona i files (Avanzato)",                       // 39
        "Devi scegliere una directory",                       // 40
        "Ok",                                                 // 41
        "Annulla",                                            // 42
    },
    "ithelp.txt",
};

}  // namespace corvane
