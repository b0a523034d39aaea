#include "service/ServiceHost.h"

int main(int argc, char** argv)
{
    return service::runHost(argc, argv);
}
