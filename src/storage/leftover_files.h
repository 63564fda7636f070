// Clean-up of the temporary files a cut-short write leaves behind.
#pragma once

// Removes, in every folder of the store (the working directory and the folders in it), the
// regular files named as the whole-file writer names its temporary files; every other file
// stays.
void removeLeftoverTemporaryFiles();
