#include "vardel/ui/vardelapp.h"

int main(int argc, char** argv)
{
    vardel::CVardelApp app(argc, argv);
    return app.InitInstance();
}
