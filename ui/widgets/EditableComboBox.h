#pragma once

#include <QComboBox>

namespace corvane {

// A drop-down whose text can also be typed into, as the design's toolkit has
// it: typing leaves no item selected, even when the text equals an item;
// Enter neither adds nor selects an item; a selection made by the program
// runs no change event. `typed` fires when the user edits the text.
class EditableComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit EditableComboBox(QWidget* parent = nullptr);

    bool hasSelection() const { return currentIndex() >= 0; }
    // Sets the text field, leaving no item selected.
    void setUnselectedText(const QString& text);

signals:
    void typed();

private:
    void onTextEdited(const QString& text);
};

}  // namespace corvane
