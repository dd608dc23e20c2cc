#include "packer/commands.h"

int main(int count, char** arguments) { return quorvel::RunPackCommand(count, arguments); }
