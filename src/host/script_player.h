// SPDX-License-Identifier: MIT
// Plays a key script into the keyboard as the program looks for keys.
//
// Tokens happen in order. A key is typed as soon as the token before it has happened, and
// happens itself when the program takes its last code. `wait:N` holds the next token back until
// N ms after the moment of the token before. A snapshot is taken at the first look for a key
// once it is due.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "machine/hardware/machine.h"

namespace zdn {

class ScriptPlayer final : public KeySource {
 public:
  using SnapshotWriter = std::function<void(const std::string& name)>;

  ScriptPlayer(std::vector<ScriptToken> tokens, SnapshotWriter writeSnapshot);

  // The program looks at the keyboard: every token that is due by now happens.
  void Feed(Machine& machine) override;
  // The program took the last code of a key that came from the script.
  void KeyTaken(MachineTime now) override;

  // When the next token can happen, if the program keeps waiting; kNever when the script is
  // played out or its last key still waits in the keyboard.
  MachineTime NextDue(const Machine& machine) const override;
  bool Finished() const override { return next_ >= tokens_.size(); }

 private:
  std::vector<ScriptToken> tokens_;
  SnapshotWriter writeSnapshot_;
  std::size_t next_ = 0;
  MachineTime lastMoment_ = 0;  // when the token before happened
  MachineTime dueAt_ = 0;       // when the next token may happen
};

}  // namespace zdn
