/*
 * Edits the shard options held in Setup.EditOptions: activation fills the widgets from them, and
 * OK writes them back only once every value has passed its check. The vector m_fields ties each
 * option key to its label and edit widget, and the filling, captions, tab order and checks all
 * loop over it. The widget's type decides how a value is read: a QPlainTextEdit holds one value
 * per line, a QLineEdit one at most. Folder browsing talks to the picker through the Pick fields
 * of the same Setup.
 */
#include "ui/ShardOptionsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/LaunchSequence.h"
#include "core/StateHolder.h"
#include "platform/PathRules.h"
#include "ui/DirectoryPicker.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"
#include "ui/StorableTexts.h"
#include "ui/WindowDesign.h"

namespace corvane {

namespace {

constexpr bool OnLinux = path::NativeStyle == path::Style::Posix;
constexpr int Left = 16;
constexpr int Width = 369;
constexpr int FolderWidth = 281;
constexpr int ChooseLeft = 304;
constexpr int ChooseWidth = 81;
// Both values leave 15 pixels under the last field: on Linux the wrapper list ends at 296 + 16 +
// 49 = 361, elsewhere the environment list ends at 160 + 16 + 65 = 241.
constexpr int ButtonsTop = OnLinux ? 376 : 256;

// The caption of each field, in the order of the keys.
OwnText captionOf(OptionKey key) {
    switch (key) {
        case OptionKey::Argument:
            return OwnText::OptionsArguments;
        case OptionKey::GameDir:
            return OwnText::OptionsGameDir;
        case OptionKey::Environment:
            return OwnText::OptionsEnvironment;
        case OptionKey::WinePrefix:
            return OwnText::OptionsWinePrefix;
        // Stands for Wrapper, the one key left of those createControls adds. A new field needs a
        // case of its own, or it gets the wrapper's caption.
        default:
            return OwnText::OptionsWrapper;
    }
}

// `text` on one line, its control characters shown as '?'.
QString shown(const std::string& text) {
    QString line = toQString(text);
    for (QChar& c : line) {
        // Tab and line feed fall in this range, so a value holding a tab between a and b is shown
        // as a?b.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char('?');
        }
    }
    return line;
}

}  // namespace

ShardOptionsDialog::ShardOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShardOptions"));
    setToolWindowLook(this);
    setFont(designFont());
    // The buttons are 25 high, which leaves 12 pixels below them: 413 in all on Linux, 293
    // elsewhere.
    setFixedSize(401, ButtonsTop + 37);
    createControls();
    new ActivationHook(this, [this] { FormActivate(); });
}

ShardOptionsDialog::~ShardOptionsDialog() = default;

// The label's object name is the edit's with its first letter replaced by L, so EArguments gives
// LArguments; `name` must therefore not be empty.
ShardOptionsDialog::Field ShardOptionsDialog::addList(OptionKey key, const char* name, int top,
                                                      int height) {
    auto* edit = place(new QPlainTextEdit(this), name, Left, top + 16, Width, height);
    // Without this the Tab key would put a tab character into the value instead of moving on.
    edit->setTabChangesFocus(true);
    // With wrapping off, a line on the screen is exactly one value, however long it is.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    const std::string labelName = std::string("L") + (name + 1);
    return {key, place(new QLabel(this), labelName.c_str(), Left, top, Width, 13), edit};
}

// Sets `choose` to the new button, so the member passed in is ready for createControls to connect.
// The button starts 2 pixels above the edit because it is 4 pixels taller, which keeps their
// centres level.
ShardOptionsDialog::Field ShardOptionsDialog::addFolder(OptionKey key, const char* name, int top,
                                                        QPushButton*& choose,
                                                        const char* chooseName) {
    auto* edit = place(new QLineEdit(this), name, Left, top + 16, FolderWidth, 21);
    choose = place(new QPushButton(this), chooseName, ChooseLeft, top + 14, ChooseWidth, 25);
    const std::string labelName = std::string("L") + (name + 1);
    return {key, place(new QLabel(this), labelName.c_str(), Left, top, Width, 13), edit};
}

void ShardOptionsDialog::createControls() {
    m_fields.push_back(addList(OptionKey::Argument, "EArguments", 8, 81));
    m_fields.push_back(
        addFolder(OptionKey::GameDir, "EGameDir", 112, BBChooseGameDir, "BBChooseGameDir"));
    m_fields.push_back(addList(OptionKey::Environment, "EEnvironment", 160, 65));
    // Elsewhere BBChooseWinePrefix stays null, which is why its later uses test or skip it.
    if (OnLinux) {
        m_fields.push_back(addFolder(OptionKey::WinePrefix, "EWinePrefix", 248, BBChooseWinePrefix,
                                     "BBChooseWinePrefix"));
        m_fields.push_back(addList(OptionKey::Wrapper, "EWrapper", 296, 49));
    }
    BBOk = place(standardButton(this, QStyle::SP_DialogOkButton, QStringLiteral("OK")), "BBOk", 104,
                 ButtonsTop, 75, 25);
    BBCancel = place(standardButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("Cancel")),
                     "BBCancel", 224, ButtonsTop, 75, 25);
    BBOk->setDefault(true);
    // Tab goes through the fields from top to bottom, each folder followed by its own button, then
    // OK and Cancel. The pairs are linked front to back, since each call builds on the chain made
    // so far.
    std::vector<QWidget*> order;
    for (const Field& field : m_fields) {
        order.push_back(field.edit);
        if (field.key == OptionKey::GameDir || field.key == OptionKey::WinePrefix) {
            order.push_back(field.key == OptionKey::GameDir ? BBChooseGameDir : BBChooseWinePrefix);
        }
    }
    order.push_back(BBOk);
    order.push_back(BBCancel);
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    m_fields.front().edit->setFocus();

    connect(BBChooseGameDir, &QPushButton::clicked, this,
            handler(this, &ShardOptionsDialog::BBChooseGameDirClick));
    if (BBChooseWinePrefix != nullptr) {
        connect(BBChooseWinePrefix, &QPushButton::clicked, this,
                handler(this, &ShardOptionsDialog::BBChooseWinePrefixClick));
    }
    connect(BBOk, &QPushButton::clicked, this, handler(this, &ShardOptionsDialog::BBOkClick));
    connect(BBCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShardOptionsDialog::FormActivate() {
    centreOnScreen(this);
    relabel();
    const ShardOptions& options = Form00->Setup.EditOptions;
    for (const Field& field : m_fields) {
        // Both kinds of field get their values as a list; a folder shows the first, or nothing
        // when the list is empty.
        const StringList values = optionValues(options, field.key);
        if (auto* list = qobject_cast<QPlainTextEdit*>(field.edit)) {
            QStringList lines;
            for (const std::string& value : values) {
                lines.append(toQString(value));
            }
            list->setPlainText(lines.join(QLatin1Char('\n')));
        } else {
            static_cast<QLineEdit*>(field.edit)
                ->setText(values.empty() ? QString() : toQString(values.front()));
        }
    }
}

// Setup.PickDir carries the starting folder into the picker and the chosen one out. An empty field
// starts at the default root.
void ShardOptionsDialog::chooseFolder(QLineEdit* folder) {
    SetupType& setup = Form00->Setup;
    const QString typed = folder->text();
    setup.PickDir = typed.isEmpty() ? std::string(path::defaultRoot()) : toBytes(typed);
    setup.PickDirOnly = true;
    setup.PickAllFiles = true;
    bool chosen = false;
    {
        // The picker moves the working directory as the player browses.
        const CurrentDirectoryKeeper keeper;
        // Destroyed before the keeper at the closing brace, so the picker is gone by the time the
        // directory is put back.
        TForm03 picker(this);
        // The storable check runs only after OK, so cancelling brings up no message. If it fails,
        // the field keeps the text it had.
        chosen = picker.exec() == QDialog::Accepted && storableOrSaySo({setup.PickDir});
    }
    if (chosen) {
        folder->setText(toQString(path::withTrailingSeparator(setup.PickDir)));
    }
}

void ShardOptionsDialog::BBChooseGameDirClick() {
    // The edits are kept only as plain widgets in m_fields, so this one is found by its object
    // name, which must match the one given in createControls.
    chooseFolder(findChild<QLineEdit*>(QStringLiteral("EGameDir")));
}

void ShardOptionsDialog::BBChooseWinePrefixClick() {
    chooseFolder(findChild<QLineEdit*>(QStringLiteral("EWinePrefix")));
}

// An empty folder field gives an empty list, not a list with one empty text.
StringList ShardOptionsDialog::valuesOf(const Field& field) const {
    if (const auto* folder = qobject_cast<const QLineEdit*>(field.edit)) {
        return folder->text().isEmpty() ? StringList() : StringList{toBytes(folder->text())};
    }
    // The argument lines "-a", "", "-b", "", "" become "-a", "", "-b". A blank edit splits into
    // one empty line, which is dropped as well, leaving no values.
    StringList values;
    for (const QString& line :
         static_cast<const QPlainTextEdit*>(field.edit)->toPlainText().split(QLatin1Char('\n'))) {
        values.push_back(toBytes(line));
    }
    // The lines after the last one that says something say nothing; an empty
    // line before it is an empty argument.
    while (!values.empty() && values.back().empty()) {
        values.pop_back();
    }
    // Only arguments keep their inner empty lines; for the other lists A=1, "", B=2 becomes A=1,
    // B=2.
    if (field.key != OptionKey::Argument) {
        std::erase(values, std::string());
    }
    return values;
}

void ShardOptionsDialog::BBOkClick() {
    // Works on a copy, so a refusal in a later field leaves Setup.EditOptions untouched even after
    // earlier fields were set. Starting from the current options also carries over the keys that
    // have no field here.
    ShardOptions options = Form00->Setup.EditOptions;
    for (const Field& field : m_fields) {
        StringList values = valuesOf(field);
        for (const std::string& value : values) {
            if (const OptionProblem problem = checkNewValue(field.key, value);
                problem != OptionProblem::None) {
                const OwnTextSet& texts = Form00->ownTexts();
                showMessage(toQString(
                    formatText(texts[OwnText::OptionValueRefused],
                               {toBytes(shown(value)), optionProblemText(problem, texts)})));
                field.edit->setFocus();
                return;
            }
        }
        // Empty lists are passed on too, so that clearing a field reaches the options.
        setOptionValues(options, field.key, std::move(values));
    }
    // Must come before accept, since the opener reads the options once the dialog has ended.
    Form00->Setup.EditOptions = std::move(options);
    accept();
}

void ShardOptionsDialog::relabel() {
    const OwnTextSet& texts = Form00->ownTexts();
    setWindowTitle(toQString(texts[OwnText::OptionsCaption]));
    for (const Field& field : m_fields) {
        field.label->setText(toQString(texts[captionOf(field.key)]));
    }
    for (QPushButton* choose : {BBChooseGameDir, BBChooseWinePrefix}) {
        if (choose != nullptr) {
            choose->setText(toQString(texts[OwnText::OptionsChoose]));
        }
    }
    BBOk->setText(uiText(Text::EditorOk));
    BBCancel->setText(uiText(Text::EditorCancel));
}

}  // namespace corvane
