#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/ShortString.h"

namespace corvane {

// The entries of a text table by what they label, in the table's order.
enum class Text : std::size_t {
    // main window
    MainCaption,
    ShardGroup,
    NoShardChosen,
    AddShard,
    EditShard,
    DeleteShard,
    StartCaption,
    CloseAfterStart,
    FileMenu,
    OptionMenu,
    HelpMenu,
    ExitItem,
    ConfigurationItem,
    HelpItem,
    AboutItem,
    // configuration dialog
    ConfigCaption,
    GameDirGroup,
    BrowseGameDir,
    LanguageGroup,
    NoLanguageChosen,
    GameDirMissing,
    ConfigOk,
    ConfigCancel,
    // directory and file picker
    PickerCaption,
    PickerAllFiles,
    PickerSelectFiles,
    PickerSelectAll,
    PickerSelectAll2,
    PickerSelect,
    PickerRemove,
    PickerOk,
    PickerCancel,
    // about box
    AboutCaption,
    AboutOk,
    // shard editor
    EditorCaption,
    EditorShardName,
    EditorFileExe,
    EditorChooseFiles,
    EditorAllFilesInPath,
    EditorSelectedFiles,
    EditorDirectoryMissing,
    EditorOk,
    EditorCancel,
};

inline constexpr std::size_t TextCount = std::size_t(Text::EditorCancel) + 1;
using TextTable = std::array<ShortString<50>, TextCount>;

// One built-in language: the interface texts and the help file's name.
struct TextSet {
    std::array<std::string_view, TextCount> texts;
    std::string_view helpFile;

    std::string_view operator[](Text id) const { return texts[static_cast<std::size_t>(id)]; }
};

extern const TextSet EnglishTexts;
extern const TextSet ItalianTexts;

}  // namespace corvane
