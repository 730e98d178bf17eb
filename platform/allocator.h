#pragma once

// How the program's memory is allocated. By default the C library keeps a freed block of a
// few megabytes for the next request instead of giving it back, once a large block has
// been freed (a file read whole, then dropped); a program that loads big documents then
// holds their size again in memory it no longer uses. Blocks from 256 KB on are mapped on
// their own instead, and given back when freed. Called first thing in main().
void setUpAllocator();
