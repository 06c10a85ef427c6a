#pragma once

#include <string>

#include "core/LanguageTable.h"
#include "core/OwnTexts.h"
#include "core/Records.h"
#include "core/Shard.h"
#include "core/ShardOptions.h"
#include "core/ShortString.h"

namespace corvane {

// The hand-over record through which a window passes data to the dialogs it
// opens: the opener writes the inputs, the dialog writes its outputs on OK.
struct SetupType {
    std::string PickDir;
    StringList PickFiles;
    bool PickAllFiles = true;
    bool PickDirOnly = true;
    std::string AboutName;
    std::string AboutNick;
    std::string AboutWeb;
    ShardType EditShard;
    StringList TakenNames;
    // Our own: the edited shard's options, which the shard editor's options
    // dialog reads and, on its OK, writes; read back after the editor's OK.
    ShardOptions EditOptions;
    ShortString<50> HelpFile{};
};

// The state holder: all state that more than one window uses. Windows reach it
// through the global Form00; no window passes data to another by argument.
class TForm00 {
public:
    // Creating the holder runs FormCreate and makes it the global Form00.
    TForm00();
    ~TForm00();
    TForm00(const TForm00&) = delete;
    TForm00& operator=(const TForm00&) = delete;

    SetupType Setup;
    ShardRegistry Shards;
    ConfigRecord Config{};
    CurrentRecord Current{};
    std::string BaseDir;  // working directory at the first activation, with a separator
    TextTable Texts{};

    // The text-set appliers: each replaces all designed texts, the help file
    // name and the set of our own texts.
    void BBApplicaLinguaBaseClick();
    void BBApplicaLinguaItalianaClick();
    // Applies Italian when Config.Language is 1, English for any other value.
    void BBApplicaLinguaCorrenteClick();

    // An entry of the current text table.
    std::string_view text(Text id) const { return Texts.at(static_cast<std::size_t>(id)).view(); }
    // The program's own texts in the language of the set applied last.
    const OwnTextSet& ownTexts() const { return *m_ownTexts; }

private:
    void FormCreate();
    void applyTextSet(const TextSet& set, const OwnTextSet& own);

    const OwnTextSet* m_ownTexts = &EnglishOwnTexts;
};

extern TForm00* Form00;

}  // namespace corvane
