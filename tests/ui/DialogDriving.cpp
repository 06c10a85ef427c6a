/*
 * Runs dialogs modally for tests and works their lists with simulated mouse events. Clicks go to
 * the centre of an entry's rectangle on the list's viewport, whose coordinates that rectangle
 * uses. Directories are found by the path stored with the entry, not by its label.
 */
#include "ui/DialogDriving.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/UiTestSupport.h"
#include "ui/widgets/DirectoryList.h"

namespace corvane::test {

int runDialog(QDialog& dialog, const std::function<void()>& act) {
    int result = -1;
    ModalScript script;
    script.then([&](QWidget*) { act(); });
    // `act` has to close the dialog, or `exec()` does not return.
    script.run([&] { result = dialog.exec(); });
    return result;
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

void openDirectory(QWidget* picker, const std::string& path) {
    auto* list = child<DirectoryList>(picker, "DLBPercorso");
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* entry = list->item(row);
        if (entry->data(DirectoryList::PathRole).toByteArray().toStdString() == path) {
            // Scrolling moves the rows, so the rectangle is read only afterwards.
            list->scrollToItem(entry);
            const QPoint centre = list->visualItemRect(entry).center();
            // A double-click is a click followed by the double-click event.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
            return;
        }
    }
    // Reached only when no entry matched; the test fails but goes on.
    ADD_FAILURE() << "the directory list shows no entry for " << path;
}

}  // namespace corvane::test
