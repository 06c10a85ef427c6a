#include <QLocale>

#include "platform/Listing.h"
#include "support/CollationLocale.h"
#include "support/ui/UiTestSupport.h"
#include "ui/widgets/FileList.h"
#include "ui/widgets/ShardChooser.h"

namespace corvane {
namespace {

// The listing, the picker's file list and the shard chooser order names
// alike. Pinned to the C locale, where the core has no collation of the
// system's and the chooser's collator follows English rules.
class NameOrder : public test::UiTest {
protected:
    NameOrder() { QLocale::setDefault(QLocale::c()); }
    ~NameOrder() override { QLocale::setDefault(m_saved); }

    const test::CollationLocale m_locale{"C.UTF-8"};

private:
    const QLocale m_saved;
};

TEST_F(NameOrder, ListingPickerAndChooserAgree) {
    for (const std::string& name : test::OrderedNames) {
        dir.write(name, "x");
    }
    EXPECT_EQ(os::listFiles(dir.path()), test::OrderedNames);

    FileList files;
    files.setDirectory(dir.path());
    EXPECT_EQ(files.entries(), test::OrderedNames);

    ShardChooser loaded;
    loaded.setNames({test::OrderedNames.rbegin(), test::OrderedNames.rend()});
    EXPECT_EQ(loaded.names(), test::OrderedNames);
    ShardChooser added;
    for (auto name = test::OrderedNames.rbegin(); name != test::OrderedNames.rend(); ++name) {
        added.addName(*name);
    }
    EXPECT_EQ(added.names(), test::OrderedNames);
}

}  // namespace
}  // namespace corvane
