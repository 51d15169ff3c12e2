// The run-code command (type 37).
#include "game/action_commands.h"
#include "game/flow_instance.h"
#include "game/status_commands.h"

// Runs the command's code through CmdRunCode on each step; without a command nothing runs.
int ActRunCode(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdRunCode(chara, *instance.Command());
  return 0;
}
