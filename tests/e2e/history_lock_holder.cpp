// Another program using the history, for the end-to-end tests: it opens the SQLite database given
// as its argument, takes its write lock ("BEGIN EXCLUSIVE"), says "locked", and holds the lock until
// its standard input ends; then it lets go, closes the file and ends.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(database));
        sqlite3_close(database);
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    return sqlite3_close(database) == SQLITE_OK ? 0 : 1;
}
