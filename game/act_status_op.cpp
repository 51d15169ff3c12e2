// The status operation command (type 22).
#include "game/action_commands.h"
#include "game/flow_instance.h"
#include "game/status_commands.h"

int ActStatusOp(cCharaBase& chara, cCommandInstance& instance) {
  // Applies the status operation through CmdStatusOp; without a command nothing happens.
  if (instance.Command()) CmdStatusOp(chara, *instance.Command());
  return 0;
}
