#include "ui/widgets/EditableComboBox.h"

#include <QLineEdit>

namespace corvane {

EditableComboBox::EditableComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Enter would otherwise select an item equal to the typed text.
    setDuplicatesEnabled(true);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &EditableComboBox::onTextEdited);
}

void EditableComboBox::setUnselectedText(const QString& text) {
    setCurrentIndex(-1);
    setEditText(text);
}

void EditableComboBox::onTextEdited(const QString& text) {
    if (currentIndex() >= 0) {
        const int cursor = lineEdit()->cursorPosition();
        setCurrentIndex(-1);  // this also empties the text: put the typing back
        lineEdit()->setText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    emit typed();
}

}  // namespace corvane
