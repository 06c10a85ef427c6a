#pragma once

#include <QPushButton>

namespace corvane {

// A push button that shows its picture above its caption.
class PictureButton : public QPushButton {
public:
    explicit PictureButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace corvane
