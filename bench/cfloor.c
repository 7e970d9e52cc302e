/* The floor of what any client can do with a set of statements: a small C
 * program on the client library (libmariadb) that prepares each statement
 * once and then runs the whole set round after round on one session, with
 * the binary protocol, binding every value, fetching every row and converting
 * nothing.
 *
 *   QUADRILLO_DB_PASSWORD=... quadrillo-bench-cfloor --host H --port P --user U
 *       --rounds N --script FILE
 *
 * FILE holds one statement per line (placeholders "?"). When they have
 * placeholders, a line "%%" follows, then one line per round, the first for
 * the round that warms the server up: the values of every placeholder of the
 * round in order, separated by tabs, each a letter and its text: N (NULL),
 * I integer, F real, S text (\t \n \\ escaped), D date yyyy-mm-dd,
 * T date and time yyyy-mm-dd hh:mm:ss[.uuuuuu], H time hh:mm:ss[.uuuuuu];
 * bound as the program binds them. A statement the server cannot prepare is
 * sent as text. Prints the median time of one round in milliseconds. */
#include <mysql.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MaxStatements = 64, MaxParams = 256 };

struct Statement {
    char *sql;
    MYSQL_STMT *prepared; /* NULL: sent as text */
    unsigned params;
};

/* One placeholder's value in one round. */
struct Value {
    enum enum_field_types type;
    long long integer;
    double real;
    MYSQL_TIME time;
    char *text;
    unsigned long length;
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

static void parse_time(const char *text, MYSQL_TIME *t, int date, int clock)
{
    memset(t, 0, sizeof *t);
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    unsigned long fraction = 0;
    if (date)
        sscanf(text, "%u-%u-%u", &year, &month, &day);
    if (clock) {
        const char *at = date ? strchr(text, ' ') : text;
        if (at)
            sscanf(at, "%u:%u:%u.%lu", &hour, &minute, &second, &fraction);
    }
    t->year = year;
    t->month = month;
    t->day = day;
    t->hour = hour;
    t->minute = minute;
    t->second = second;
    t->second_part = fraction;
    t->time_type = date && clock ? MYSQL_TIMESTAMP_DATETIME : date ? MYSQL_TIMESTAMP_DATE : MYSQL_TIMESTAMP_TIME;
}

/* A value as the bench writes it (see the top of the file). */
static void parse_value(char *field, struct Value *v)
{
    memset(v, 0, sizeof *v);
    const char kind = field[0];
    char *text = field + (kind ? 1 : 0);
    switch (kind) {
    case 'I':
        v->type = MYSQL_TYPE_LONGLONG;
        v->integer = atoll(text);
        break;
    case 'F':
        v->type = MYSQL_TYPE_DOUBLE;
        v->real = atof(text);
        break;
    case 'D':
        v->type = MYSQL_TYPE_DATE;
        parse_time(text, &v->time, 1, 0);
        break;
    case 'T':
        v->type = MYSQL_TYPE_DATETIME;
        parse_time(text, &v->time, 1, 1);
        break;
    case 'H':
        v->type = MYSQL_TYPE_TIME;
        parse_time(text, &v->time, 0, 1);
        break;
    case 'S': {
        v->type = MYSQL_TYPE_STRING;
        char *out = text;
        for (const char *in = text; *in; ++in) {
            if (*in == '\\' && in[1]) {
                ++in;
                *out++ = *in == 't' ? '\t' : *in == 'n' ? '\n' : *in;
            } else {
                *out++ = *in;
            }
        }
        *out = '\0';
        v->text = strdup(text);
        v->length = (unsigned long)strlen(v->text);
        break;
    }
    default:
        v->type = MYSQL_TYPE_NULL;
        break;
    }
}

static void bind_value(MYSQL_BIND *b, struct Value *v)
{
    memset(b, 0, sizeof *b);
    b->buffer_type = v->type;
    switch (v->type) {
    case MYSQL_TYPE_LONGLONG:
        b->buffer = &v->integer;
        break;
    case MYSQL_TYPE_DOUBLE:
        b->buffer = &v->real;
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIME:
        b->buffer = &v->time;
        break;
    case MYSQL_TYPE_STRING:
        b->buffer = v->text;
        b->buffer_length = v->length;
        b->length = &v->length;
        break;
    default:
        break;
    }
}

static int run_round(MYSQL *db, struct Statement *statements, int count, struct Value *values)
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
            for (unsigned p = 0; p < s->params; ++p)
                bind_value(&bind[p], values++);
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
    int values_follow = 0;
    while ((length = getline(&line, &size, file)) > 0) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == ';' || line[length - 1] == ' '))
            line[--length] = '\0';
        if (length == 0)
            continue;
        if (strcmp(line, "%%") == 0) {
            values_follow = 1;
            break;
        }
        if (count == MaxStatements) {
            fprintf(stderr, "quadrillo-bench-cfloor: more than %d statements\n", MaxStatements);
            return 1;
        }
        statements[count].sql = strdup(line);
        statements[count].prepared = NULL;
        statements[count].params = 0;
        ++count;
    }
    /* The values of each round (the warming one first). */
    char **round_lines = calloc((size_t)rounds + 1, sizeof(char *));
    int value_rounds = 0;
    while (values_follow && value_rounds <= rounds && (length = getline(&line, &size, file)) >= 0) {
        if (length > 0 && line[length - 1] == '\n')
            line[--length] = '\0';
        round_lines[value_rounds++] = strdup(line);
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

    unsigned params = 0;
    for (int i = 0; i < count; ++i)
        params += statements[i].params;
    if (params > 0 && value_rounds < rounds + 1) {
        fprintf(stderr, "quadrillo-bench-cfloor: values for %d rounds of %d (and the warming one)\n",
                value_rounds, rounds);
        return 2;
    }
    /* Every round's values are read before the clock starts. */
    struct Value *values = calloc((size_t)(rounds + 1) * (params ? params : 1), sizeof(struct Value));
    for (int r = 0; params > 0 && r <= rounds; ++r) {
        char *field = round_lines[r];
        for (unsigned p = 0; p < params; ++p) {
            char *tab = field ? strchr(field, '\t') : NULL;
            if (tab)
                *tab = '\0';
            if (!field) {
                fprintf(stderr, "quadrillo-bench-cfloor: round %d has fewer than %u values\n", r, params);
                return 2;
            }
            parse_value(field, &values[(size_t)r * params + p]);
            field = tab ? tab + 1 : NULL;
        }
    }

    run_round(db, statements, count, values);   /* warms the server like the others' first round */
    double *times = malloc(sizeof(double) * (size_t)rounds);
    for (int r = 0; r < rounds; ++r) {
        const double start = now_ms();
        run_round(db, statements, count, values + (size_t)(r + 1) * params);
        times[r] = now_ms() - start;
    }
    qsort(times, (size_t)rounds, sizeof(double), compare);
    printf("%.4f\n", times[rounds / 2]);

    free(times);
    for (size_t v = 0; v < (size_t)(rounds + 1) * params; ++v)
        free(values[v].text);
    free(values);
    for (int r = 0; r < value_rounds; ++r)
        free(round_lines[r]);
    free(round_lines);
    for (int i = 0; i < count; ++i) {
        if (statements[i].prepared)
            mysql_stmt_close(statements[i].prepared);
        free(statements[i].sql);
    }
    mysql_close(db);
    return 0;
}
