#include "ui/widgets/EditableComboBox.h"

#include <QLineEdit>

namespace corvane {

EditableComboBox::EditableComboBox(QWidget* parent) : QComboBox(parent) {
    // Its owner places the box at its designed size: a size of its own
    // spares setEditable measuring the box to fit its contents.
    resize(size());
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt's combo box selects the item equal to the typed text when editing
    // finishes (Enter or leaving the field); here typed text stays unselected.
    // Dropping every connection from the field's editingFinished to this box
    // removes that step whatever form Qt's internal connection takes.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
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
