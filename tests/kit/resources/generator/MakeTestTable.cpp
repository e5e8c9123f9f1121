// Writes the test programs' resource table (TestTable.h) to the file named by its argument.
#include "../TestTable.h"

#include <File.h>
#include <Resources.h>

#include <cstdio>

// Adds each entry of the shared list to a BResources in order and writes the finished table to the
// output file. The file is opened only after every addition has succeeded, so a refused entry
// leaves an existing output untouched. Wrong usage returns 2 and other failures return 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_test_table <output>\n");
        return 2;
    }
    BResources resources;
    for (const testtable::Entry& entry : testtable::Entries()) {
        const status_t status = resources.AddResource(entry.type, entry.id, entry.data.data(),
            entry.data.size(), entry.name.empty() ? nullptr : entry.name.c_str());
        if (status != B_OK) {
            fprintf(stderr, "make_test_table: %s\n", status_text(status));
            return 1;
        }
    }
    BFile file(argv[1], B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    status_t status = file.InitCheck();
    // Writing is tried only on an open file, so the first error is the one reported.
    if (status == B_OK)
        status = resources.WriteTable(&file);
    if (status != B_OK) {
        fprintf(stderr, "make_test_table: %s: %s\n", argv[1], status_text(status));
        return 1;
    }
    return 0;
}
