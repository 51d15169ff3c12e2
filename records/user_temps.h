#pragma once
// The temporary files that writes killed before their rename left among the
// player's files.

// Removes those of writers that are gone from user_data\ and every folder
// below it, and beside Window.dat wherever it lives; a line in the report log
// says how many went. Called once at start, as this copy holds the instance
// lock and before it writes anything.
int RemoveDeadUserTemps();
