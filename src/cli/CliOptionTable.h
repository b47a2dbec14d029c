#pragma once
// The options of qzctl, one row each: the parser takes them from here and
// the manual pages list the link and common options from here.

#include <QString>
#include <span>

struct CliParseState;

// Where a manual page lists an option with its row's text; the command
// pages describe their own options in their own words.
enum class CliOptionSection { Command, Link, Common };

struct CliOptionRow
{
    const char *name;  // after "--"
    char shortName;    // after "-", or '\0'
    const char *value; // what follows the option on the page; nullptr: a switch
    unsigned commands; // the commands it applies to, one bit per CliCommand
    // Stores the value into the request, or fails with the message. nullptr
    // for -h and --help, which the parser handles before any other option.
    bool (*take)(CliParseState &state, const QString &name, const QString &value);
    CliOptionSection section;
    const char *help; // the page's text, for the link and common options
};

std::span<const CliOptionRow> CliOptionTable();
