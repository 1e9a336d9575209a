// One include, compiled with the include roots of the layer under test.
#include KOVRA_PROBE_HEADER
