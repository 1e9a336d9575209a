/* Which drawing does a 4 in gate valve get? */
#include <stdio.h>

#include <kovra/kovra_c.h>

/* Opens defaults.tbl and prints the file VALVE picks. The first failing call ends the chain,
   leaving its message to print. The name is printed before its registry is destroyed; no match
   also returns 1. */
int main(void)
{
    kovra_registry* defaults = NULL;
    kovra_component* valve = NULL;
    const char* file = NULL;
    if (kovra_registry_new(&defaults) != KOVRA_OK ||
        kovra_registry_open(defaults, "defaults.tbl") != KOVRA_OK ||
        kovra_registry_find_component(defaults, "VALVE", &valve) != KOVRA_OK ||
        kovra_component_get_file(valve, "Type=\"Gate\", Size=4", &file, NULL) != KOVRA_OK) {
        fprintf(stderr, "%s\n", kovra_last_error());
        kovra_registry_destroy(defaults);
        return 1;
    }
    printf("%s\n", file ? file : "no drawing");
    kovra_registry_destroy(defaults);
    return file ? 0 : 1;
}
