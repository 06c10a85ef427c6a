#include "ui/widgets/EditableComboBox.h"

#include <QLineEdit>

namespace corvane {

EditableComboBox::EditableComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt selects the item equal to the typed text when editing finishes (Enter
    // or leaving the field); here typed text stays unselected.
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, SLOT(_q_editingFinished()));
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
