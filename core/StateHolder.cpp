/*
 * Sets up the state that the windows share and switches its language. The constructor runs
 * FormCreate before it publishes the object in Form00. Changing Config.Language alters no text
 * until BBApplicaLinguaCorrenteClick runs.
 */
#include "core/StateHolder.h"

namespace corvane {

TForm00* Form00 = nullptr;

TForm00::TForm00() {
    FormCreate();
    Form00 = this;
}

TForm00::~TForm00() {
    // A holder created later may have taken over Form00; its pointer must survive.
    if (Form00 == this) {
        Form00 = nullptr;
    }
}

void TForm00::FormCreate() {
    // Texts start Italian although the Language of 0 set below selects English.
    BBApplicaLinguaItalianaClick();
    Setup.PickDir.clear();
    Setup.PickFiles = StringList();
    Setup.PickAllFiles = true;
    Setup.PickDirOnly = true;
    Setup.AboutName.clear();
    Setup.AboutNick.clear();
    Setup.AboutWeb.clear();
    InitShard(Setup.EditShard);
    Setup.TakenNames = StringList();
    Config.UODir = "";
    Config.Language = 0;
    Current.LastShard = "";
    Current.CloseOnStart = 0;
    Shards = ShardRegistry();
}

void TForm00::applyTextSet(const TextSet& set, const OwnTextSet& own) {
    for (std::size_t i = 0; i < TextCount; ++i) {
        Texts[i] = set.texts[i];
    }
    Setup.HelpFile = set.helpFile;
    // Only the address is kept, so `own` must outlive its use here.
    m_ownTexts = &own;
}

void TForm00::BBApplicaLinguaBaseClick() {
    applyTextSet(EnglishTexts, EnglishOwnTexts);
}

void TForm00::BBApplicaLinguaItalianaClick() {
    applyTextSet(ItalianTexts, ItalianOwnTexts);
}

void TForm00::BBApplicaLinguaCorrenteClick() {
    if (Config.Language == 1) {
        BBApplicaLinguaItalianaClick();
    } else {
        BBApplicaLinguaBaseClick();
    }
}

}  // namespace corvane
