// SPDX-License-Identifier: MIT
#include "host/script_player.h"

#include <utility>

namespace zdn {

ScriptPlayer::ScriptPlayer(std::vector<ScriptToken> tokens, SnapshotWriter writeSnapshot)
    : tokens_(std::move(tokens)), writeSnapshot_(std::move(writeSnapshot)) {}

void ScriptPlayer::Feed(Machine& machine) {
  const MachineTime now = machine.clock.Now();
  while (next_ < tokens_.size()) {
    // A key still in the keyboard has not happened yet: what follows it, a wait included,
    // counts from the moment the program takes it.
    if (machine.keyboard.HasScriptKey()) return;
    const ScriptToken& token = tokens_[next_];
    if (token.kind == ScriptToken::Kind::Wait) {
      // A wait's own moment is its end, so waits in a row add up.
      lastMoment_ = dueAt_ = lastMoment_ + Milliseconds(token.waitMs);
      ++next_;
      continue;
    }
    if (now < dueAt_) return;
    switch (token.kind) {
      case ScriptToken::Kind::Key:
        // One key at a time: the next is typed once the program has taken this one.
        machine.keyboard.Push(token.key, KeyOrigin::Script);
        ++next_;
        return;
      case ScriptToken::Kind::Break:
        machine.keyboard.RequestBreak();
        break;
      case ScriptToken::Kind::Snap:
        if (writeSnapshot_) writeSnapshot_(token.name);
        break;
      case ScriptToken::Kind::Wait:
        break;
    }
    lastMoment_ = dueAt_ = now;
    ++next_;
  }
}

void ScriptPlayer::KeyTaken(MachineTime now) {
  lastMoment_ = dueAt_ = now;
}

MachineTime ScriptPlayer::NextDue(const Machine& machine) const {
  if (Finished() || machine.keyboard.HasScriptKey()) return kNever;
  MachineTime due = dueAt_;
  MachineTime moment = lastMoment_;
  for (std::size_t i = next_; i < tokens_.size() && tokens_[i].kind == ScriptToken::Kind::Wait;
       ++i) {
    moment = due = moment + Milliseconds(tokens_[i].waitMs);
  }
  return due;
}

}  // namespace zdn
