#pragma once

#include <string>

#include "core/StateHolder.h"

namespace corvane::test {

// The two states that the save loop alternates between. The shard lists are
// large enough that a save takes many writes' worth of time.
inline ShardRegistry saveLoopShards(int which) {
    ShardRegistry registry;
    for (int i = 0; i < 3000; ++i) {
        registry.append(ShardType{"shard " + std::to_string(i) + (which == 0 ? " old" : " new"),
                                  "client.exe", which == 0, "/srv/" + std::to_string(i) + "/",
                                  StringList(3, "file-" + std::to_string(which))});
    }
    return registry;
}

// Puts state `which` into the holder's settings records. State 0's texts are
// the longer ones, so each record's bytes depend only on the state written.
inline void setSaveLoopSettings(TForm00& state, int which) {
    state.Config.UODir = which == 0 ? "/games/old/game/directory/" : "/new/";
    state.Config.Language = which;
    state.Current.LastShard = which == 0 ? "The old shard's long name" : "New shard";
    state.Current.CloseOnStart = static_cast<std::uint8_t>(which);
}

}  // namespace corvane::test
