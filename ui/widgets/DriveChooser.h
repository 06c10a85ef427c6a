#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

// The drive chooser: a drop-down of the machine's drives, each shown and held
// as its root directory. The change event runs when the user picks a drive
// and when the program sets a drive other than the current one; a change by
// the program runs it inside that call, so that a failure in it abandons the
// caller too, while a user's pick runs it as an event handler of its own.
class DriveChooser : public QComboBox {
public:
    explicit DriveChooser(QWidget* parent = nullptr);

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Replaces the listed drives; the current one becomes the drive that
    // holds the working directory.
    void setDrives(std::vector<std::string> drives);
    const std::vector<std::string>& drives() const { return m_drives; }

    // The current drive's root.
    const std::string& drive() const { return m_drive; }
    // Makes the drive with this root current; a root that is not listed
    // leaves no entry shown.
    void setDrive(const std::string& root);

private:
    void showDrive();

    std::vector<std::string> m_drives;
    std::string m_drive;
    std::function<void()> m_onChange;
};

}  // namespace corvane
