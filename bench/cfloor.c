/* The floor of what any client can do with a set of statements: a small C
 * program on the client library (libmariadb) that prepares each statement
 * once and then runs the whole set round after round on one session, with
 * the binary protocol, fetching every row and converting nothing.
 *
 *   QUADRILLO_DB_PASSWORD=... quadrillo-bench-cfloor --host H --port P --user U
 *       --rounds N --script FILE
 *
 * FILE holds one statement per line. Each "?" is bound to the round's sheet
 * number (1000000000 + the session's id * 10000 + the round, the raw
 * client's numbering), so a set that stores services stores each under a
 * number of its own. A statement the server cannot prepare (START
 * TRANSACTION, COMMIT) is sent as text, as the Qt driver sends them.
 * Prints the median time of one round in milliseconds. */
#include <mysql.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MaxStatements = 64, MaxParams = 16 };

struct Statement {
    char *sql;
    MYSQL_STMT *prepared; /* NULL: sent as text */
    unsigned params;
};

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static void fail(MYSQL *db, const char *what)
{
    fprintf(stderr, "quadrillo-bench-cfloor: %s: %s\n", what, mysql_error(db));
    exit(1);
}

static void fail_stmt(MYSQL_STMT *stmt, const char *sql)
{
    fprintf(stderr, "quadrillo-bench-cfloor: %s: %s\n", sql, mysql_stmt_error(stmt));
    exit(1);
}

static const char *option(int argc, char **argv, const char *name, const char *fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

static int run_round(MYSQL *db, struct Statement *statements, int count, long long number)
{
    for (int i = 0; i < count; ++i) {
        struct Statement *s = &statements[i];
        if (!s->prepared) {
            if (mysql_real_query(db, s->sql, strlen(s->sql)))
                fail(db, s->sql);
            MYSQL_RES *result = mysql_store_result(db);
            if (result)
                mysql_free_result(result);
            continue;
        }
        if (s->params > 0) {
            MYSQL_BIND bind[MaxParams];
            memset(bind, 0, sizeof bind);
            for (unsigned p = 0; p < s->params; ++p) {
                bind[p].buffer_type = MYSQL_TYPE_LONGLONG;
                bind[p].buffer = &number;
            }
            if (mysql_stmt_bind_param(s->prepared, bind))
                fail_stmt(s->prepared, s->sql);
        }
        if (mysql_stmt_execute(s->prepared))
            fail_stmt(s->prepared, s->sql);
        if (mysql_stmt_field_count(s->prepared) > 0) {
            if (mysql_stmt_store_result(s->prepared))
                fail_stmt(s->prepared, s->sql);
            while (mysql_stmt_fetch(s->prepared) == 0) {
            }
            mysql_stmt_free_result(s->prepared);
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    const char *host = option(argc, argv, "--host", "127.0.0.1");
    const unsigned port = (unsigned)atoi(option(argc, argv, "--port", "3306"));
    const char *user = option(argc, argv, "--user", "root");
    const int rounds = atoi(option(argc, argv, "--rounds", "50"));
    const char *script = option(argc, argv, "--script", NULL);
    const char *password = getenv("QUADRILLO_DB_PASSWORD");
    if (!script || rounds < 1) {
        fprintf(stderr, "usage: quadrillo-bench-cfloor --host H --port P --user U --rounds N --script FILE\n");
        return 2;
    }

    struct Statement statements[MaxStatements];
    int count = 0;
    FILE *file = fopen(script, "r");
    if (!file) {
        perror(script);
        return 1;
    }
    char *line = NULL;
    size_t size = 0;
    ssize_t length;
    while ((length = getline(&line, &size, file)) > 0 && count < MaxStatements) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == ';' || line[length - 1] == ' '))
            line[--length] = '\0';
        if (length == 0)
            continue;
        statements[count].sql = strdup(line);
        statements[count].prepared = NULL;
        statements[count].params = 0;
        ++count;
    }
    free(line);
    fclose(file);

    MYSQL *db = mysql_init(NULL);
    if (!mysql_real_connect(db, host, user, password, "quadrillo_5", port, NULL, CLIENT_FOUND_ROWS))
        fail(db, "connect");
    if (mysql_set_character_set(db, "utf8mb4"))
        fail(db, "character set");
    for (int i = 0; i < count; ++i) {
        MYSQL_STMT *stmt = mysql_stmt_init(db);
        if (mysql_stmt_prepare(stmt, statements[i].sql, strlen(statements[i].sql)) == 0) {
            statements[i].prepared = stmt;
            statements[i].params = (unsigned)mysql_stmt_param_count(stmt);
            if (statements[i].params > MaxParams)
                fail_stmt(stmt, "too many parameters");
        } else {
            mysql_stmt_close(stmt);   /* not preparable: sent as text */
        }
    }

    const long long base = 1000000000LL + (long long)mysql_thread_id(db) * 10000;
    run_round(db, statements, count, base);   /* warms the server like the others' first round */
    double *times = malloc(sizeof(double) * (size_t)rounds);
    for (int r = 0; r < rounds; ++r) {
        const double start = now_ms();
        run_round(db, statements, count, base + 1 + r);
        times[r] = now_ms() - start;
    }
    qsort(times, (size_t)rounds, sizeof(double), compare);
    printf("%.4f\n", times[rounds / 2]);

    free(times);
    for (int i = 0; i < count; ++i) {
        if (statements[i].prepared)
            mysql_stmt_close(statements[i].prepared);
        free(statements[i].sql);
    }
    mysql_close(db);
    return 0;
}
