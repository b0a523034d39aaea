/* The ceiling of the request path: a FastCGI program that does nothing but
 * answer. Every request gets 200 and the saved body named by the last letter
 * of its path ("a" the first body file, "b" the second, ...). <threads>
 * threads accept and serve at once; a connection the web server keeps open
 * (FCGI_KEEP_CONN) stays with its thread for the next request.
 *
 *   ceiling-fcgi <address:port> <threads> <body file>...
 */
#include <fcgiapp.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MAX_BODIES = 26 };

static char* bodies[MAX_BODIES];
static long sizes[MAX_BODIES];
static int body_count;
static int listen_socket;

static void load(int i, const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(1);
    }
    fseek(f, 0, SEEK_END);
    sizes[i] = ftell(f);
    fseek(f, 0, SEEK_SET);
    bodies[i] = malloc(sizes[i] + 1);
    if (!bodies[i] || fread(bodies[i], 1, sizes[i], f) != (size_t)sizes[i]) {
        fprintf(stderr, "%s: cannot read\n", path);
        exit(1);
    }
    fclose(f);
}

static void* serve(void* unused)
{
    (void)unused;
    FCGX_Request r;
    FCGX_InitRequest(&r, listen_socket, 0);
    while (FCGX_Accept_r(&r) == 0) {
        const char* uri = FCGX_GetParam("DOCUMENT_URI", r.envp);
        int i = uri && *uri ? uri[strlen(uri) - 1] - 'a' : 0;
        if (i < 0 || i >= body_count) {
            i = 0;
        }
        FCGX_FPrintF(r.out, "Status: 200\r\nContent-Type: application/json\r\n\r\n");
        FCGX_PutStr(bodies[i], (int)sizes[i], r.out);
        FCGX_Finish_r(&r);
    }
    return NULL;
}

int main(int argc, char** argv)
{
    int threads = argc > 2 ? atoi(argv[2]) : 0;
    if (argc < 4 || argc - 3 > MAX_BODIES || threads < 1) {
        fprintf(stderr, "usage: ceiling-fcgi <address:port> <threads> <body file>...\n");
        return 2;
    }
    body_count = argc - 3;
    for (int i = 0; i < body_count; ++i) {
        load(i, argv[3 + i]);
    }
    FCGX_Init();
    /* libfcgi catches SIGTERM only to end the accept loop of the thread it
     * interrupts: the others would stay in accept and the program would
     * never end. */
    signal(SIGTERM, SIG_DFL);
    listen_socket = FCGX_OpenSocket(argv[1], 1024);
    if (listen_socket < 0) {
        fprintf(stderr, "cannot listen on %s\n", argv[1]);
        return 1;
    }
    pthread_t* ids = calloc((size_t)threads, sizeof(pthread_t));
    for (int t = 0; t < threads; ++t) {
        if (pthread_create(&ids[t], NULL, serve, NULL) != 0) {
            fprintf(stderr, "cannot start thread %d\n", t);
            return 1;
        }
    }
    for (int t = 0; t < threads; ++t) {
        pthread_join(ids[t], NULL);
    }
    return 0;
}
