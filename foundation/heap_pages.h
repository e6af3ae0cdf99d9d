// Huge pages for the heap of a large circuit. Start-up fills the instance
// arrays, the system and the stamps page by page; on a host where a page
// fault is dear (a virtual machine) those first touches cost more than the
// arithmetic of a thousand steps. With transparent huge pages offered on
// request, the heap grows in 2 MB pages instead of 4 KB ones.
#ifndef HEAP_PAGES_H
#define HEAP_PAGES_H

// Reserves the heap's growth ahead and asks for huge pages over it; does
// nothing where the platform offers neither. Call it first in main.
void heap_in_huge_pages();

#endif
