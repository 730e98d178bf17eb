#pragma once

// How the program's memory is allocated. By default the C library keeps a freed block of a
// few megabytes for the next request instead of giving it back, once a large block has
// been freed (a file read whole, then dropped); a program that loads big documents then
// holds their size again in memory it no longer uses. Blocks from 256 KB on are mapped on
// their own instead, and given back when freed. Called first thing in main().
void setUpAllocator();

// The same for the language server, which reads a document again a pause after every change:
// the memory one reading frees is kept for the next. Given back, it is fresh memory to the
// next reading, which costs a fault for every page first touched; for a 5 MB document that
// was a thousand faults and as long again as the reading itself. Blocks from 2 MB on are
// mapped on their own and given back when freed (a document's text, a message's content,
// a long answer); smaller ones, and up to 4 MB free at the top of each heap, are kept.
// Called first thing in main().
void setUpServerAllocator();
