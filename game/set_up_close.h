#pragma once
// A close during a stage's set-up: its long loops (LOOP expansion, the flow
// build, chains of stage-start flows) look at it now and then and stop, and
// the set-up fails as for a close.

// For a chain of stage-start flows that start each other: true once the
// program is closing, and then the flow whose instant work runs stops it,
// so that the chain unwinds at once, no further flow started.
bool ChainClosing();
