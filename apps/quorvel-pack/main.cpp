/*
 * Hands the command line to the packer, with RegisterGame as a callback.
 */
#include "app/register.h"
#include "engine/reflect/registry.h"
#include "packer/commands.h"

int main(int count, char** arguments) { return quorvel::RunPackCommand(count, arguments, &quorvel::RegisterGame); }
