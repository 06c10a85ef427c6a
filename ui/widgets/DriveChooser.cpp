/*
 * Keeps the drive roots in m_drives, with each box row showing the root at the same index. A
 * user's pick maps row to root, while setDrive maps root to row through showDrive.
 */
#include "ui/widgets/DriveChooser.h"

#include <algorithm>

#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/PathRules.h"
#include "ui/Handlers.h"
#include "ui/LocalText.h"

namespace corvane {

DriveChooser::DriveChooser(QWidget* parent) : QComboBox(parent) {
    setDrives(os::logicalDrives());
    // QComboBox emits activated only for user picks, so showDrive's setCurrentIndex never runs the
    // handler from here.
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_drive = m_drives.at(std::size_t(index));
        if (m_onChange) {
            runHandler(m_onChange);
        }
    });
}

void DriveChooser::setDrives(std::vector<std::string> drives) {
    m_drives = std::move(drives);
    clear();
    for (const std::string& root : m_drives) {
        addItem(toQString(root));
    }
    m_drive = path::driveRoot(path::drivePart(os::currentDirectory(), m_drives));
    // Filling an empty box makes its first row current, so the row is set last.
    showDrive();
}

void DriveChooser::setDrive(const std::string& root) {
    if (root == m_drive) {
        return;
    }
    m_drive = root;
    showDrive();
    if (m_onChange) {
        m_onChange();
    }
}

void DriveChooser::showDrive() {
    const auto found = std::find(m_drives.begin(), m_drives.end(), m_drive);
    setCurrentIndex(found == m_drives.end() ? -1 : int(found - m_drives.begin()));
}

}  // namespace corvane
