#pragma once
// One setup at a time per machine: two would write the same files and keys, and the second dialog
// would open exactly over the first, unseen.

// Takes the machine-wide mutex of the setup and holds it until the process ends; false when another
// setup, in any session, holds it already.
bool TakeSetupMutex();
