#pragma once

// Wine's heap checking puts a guard behind each block, but looks at it only when asked. From this call on,
// the C runtime asks before it frees or moves a block, for every module of the process. False on failure.
bool CheckHeapBlocksOnRelease();

// Whether every block released so far, and every block still in use, is undamaged.
bool IsHeapSound();
