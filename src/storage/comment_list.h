// The comment texts of the work orders, the "_demo" file while the instrument runs its
// demonstration.
#pragma once

#include <cstdint>

int32_t loadCommentList();
// Writers: 1, or -1 on a failed write.
int32_t saveCommentList();
