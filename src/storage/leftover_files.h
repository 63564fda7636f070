// Clean-up of the temporary files a cut-short write leaves behind.
#pragma once

// Removes, in every folder the instrument writes to, the regular files named as the
// whole-file writer names its temporary files; every other file stays.
void removeLeftoverTemporaryFiles();
