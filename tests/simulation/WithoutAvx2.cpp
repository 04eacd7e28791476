// Takes the place of the simulation's own processor check: the step runs its portable version.

#include "simulation/ProcessorSupport.h"

bool processorRunsAvx2() {
    return false;
}
