/*
 * Plays the user in tests: synthetic mouse and key events go to Qt dialogs, lists and buttons.
 * runDialog blocks in the dialog's own event loop, and a ModalScript calls the test's actions from
 * inside that loop; the click and typing helpers can be used in those actions. List helpers aim at
 * the viewport, because item rectangles are given in its coordinates.
 */
#include "support/ui/DialogDriving.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "support/ui/UiTestSupport.h"
#include "ui/widgets/DirectoryList.h"

namespace corvane::test {

int runDialog(QDialog& dialog, const std::function<void()>& act) {
    int result = -1;
    ModalScript script;
    // Capturing by reference works because run() returns after exec() has ended, so `act` and
    // `dialog` outlive the handler.
    script.then([&](QWidget*) {
        act();
        expectClosed(&dialog);
    });
    script.run([&] { result = dialog.exec(); });
    return result;
}

void expectClosed(QWidget* dialog) {
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog " << dialog->metaObject()->className() << " stayed open";
        dialog->close();
    }
}

QStringList textsOf(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

void clickEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
        } else {  // Qt Test maps only ASCII to keys: send the text alone
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

void clickRadio(QAbstractButton* radio) {
    // Six pixels in from the left, at half height: a radio button stretched wider than its text
    // may ignore a click at its centre.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void openDirectory(QWidget* picker, const std::string& path) {
    auto* list = child<DirectoryList>(picker, "DLBPercorso");
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* entry = list->item(row);
        if (entry->data(DirectoryList::PathRole).toByteArray().toStdString() == path) {
            // Scroll before asking for the rectangle: it depends on the scroll position, and a row
            // out of view lies outside the viewport.
            list->scrollToItem(entry);
            const QPoint centre = list->visualItemRect(entry).center();
            // A double-click is a click followed by the double-click event.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
            return;
        }
    }
    ADD_FAILURE() << "the directory list shows no entry for " << path;
}

}  // namespace corvane::test
