#include "ui/LanguageChooser.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "core/StateHolder.h"
#include "ui/Handlers.h"
#include "ui/WindowDesign.h"

namespace corvane {

namespace {
constexpr QSize OuterSize(153, 158);
constexpr int ItemHeight = 20;
}  // namespace

TForm06::TForm06(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form06"));
    setWindowTitle(QStringLiteral("Form06"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(designFont());
    resize(OuterSize);

    LBLanguage = place(new QListWidget(this), "LBLanguage", 8, 8, 121, 57);
    LBLanguage->setFont(designFont(16));
    LBLanguage->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Italiano")}) {
        auto* item = new QListWidgetItem(language, LBLanguage);
        item->setSizeHint(QSize(1, ItemHeight));
    }
    // No current item either: nothing looks chosen, and the first Down key
    // chooses the first language instead of the second.
    LBLanguage->setCurrentIndex(QModelIndex());
    BBOk = place(new QPushButton(QStringLiteral("OK"), this), "BBOk", 32, 80, 75, 25);
    BBOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BBOk->setDefault(true);
    BBOk->setEnabled(false);

    connect(LBLanguage, &QListWidget::itemSelectionChanged, this,
            handler(this, &TForm06::LBLanguageClick));
    connect(BBOk, &QPushButton::clicked, this, &QDialog::accept);
    new ActivationHook(this, [this] { FormActivate(); });
}

TForm06::~TForm06() = default;

void TForm06::FormActivate() {
    // The designed size is the outer one, frame included.
    resize(OuterSize - (frameGeometry().size() - size()));
    centreOnScreen(this);
}

void TForm06::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Escape does not end the chooser.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm06::LBLanguageClick() {
    const QList<QListWidgetItem*> selected = LBLanguage->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    Form00->Config.Language = LBLanguage->row(selected.first());
    BBOk->setEnabled(true);
}

}  // namespace corvane
