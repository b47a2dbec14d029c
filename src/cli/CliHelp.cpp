/*
 * Builds the manual pages qzctl prints for help. Each command has one fixed text, to which page()
 * appends option lists drawn from CliOptionTable and the shared closing sections. Pages of
 * commands that talk to a drive also get the link options and the section on questions and
 * messages. Every page ends with the common options and the exit status table. Option help texts
 * live only in the table, so a change there appears on every page that lists that section.
 */
#include "CliOptions.h"

#include "CliOptionTable.h"

namespace {
// The options of one section as the pages list them: the option, then its
// text indented below it.
QString optionList(CliOptionSection section)
{
    // Example: a row with short name 'o', name "output" and value "FILE" gives "    -o, --output
    // FILE", followed by each line of its help indented by eight spaces.
    QString list;
    for (const CliOptionRow &o : CliOptionTable()) {
        // Rows are filtered per call, so each section keeps the table's order.
        if (o.section != section)
            continue;
        list += QStringLiteral("    ");
        // '\0' marks an option with no short form.
        if (o.shortName != '\0')
            list += QStringLiteral("-") + QLatin1Char(o.shortName) + QStringLiteral(", ");
        list += QStringLiteral("--") + QLatin1String(o.name);
        // A null value pointer means the option takes no argument.
        if (o.value)
            list += QLatin1Char(' ') + QLatin1String(o.value);
        list += QLatin1Char('\n');
        // Multi-line help is split so every line gets the indent, not only the first.
        for (const QString &line : QString::fromUtf8(o.help).split(QLatin1Char('\n')))
            list += QStringLiteral("        ") + line + QLatin1Char('\n');
    }
    return list;
}

// Only the link section carries the rule that exactly one link option is needed.
QString linkOptions()
{
    return QStringLiteral("LINK OPTIONS\n"
                          "    Exactly one of --tcp, --rtu-tcp, --serial and --demo.\n"
                          "\n")
           + optionList(CliOptionSection::Link);
}

QString commonOptions()
{
    return QStringLiteral("COMMON OPTIONS\n") + optionList(CliOptionSection::Common);
}

// Added only to pages built with drive set to true.
const char *const kDriveAnswers = R"(QUESTIONS AND MESSAGES
    Information, warnings and questions go to standard error, each with the
    answer qzctl gave. Questions get the safe answer (No, Cancel, Abort)
    unless --yes is given. A request that keeps failing aborts the command
    (exit status 2) unless --ignore-read-errors is given where a read may
    be skipped. Progress is shown on standard error when it is a terminal.
    Ctrl-C stops the running transfer before its next parameter, and a
    recording after its current read.
)";

// Appended to every page, drive or not, so each page shows the whole table rather than only the
// codes its command can return.
const char *const kExitStatus = R"(EXIT STATUS
    0   success
    1   usage error, or a question stopped the command that --yes confirms
    2   communication failure, or the drive was refused (unsupported model
        or firmware)
    3   file error: unreadable, faulty or unwritable file
    4   compare or diff found differences
    5   status: the drive reports an active fault
    6   update-check: a verified newer release is available
    7   update-check: the control file or a file failed verification
    130 stopped by a signal (Ctrl-C)
)";

// Order: the command's text, then for drive pages the link options and the questions section, then
// the common options and exit status, each separated by a blank line.
QString page(const char *text, bool drive)
{
    QString t = QString::fromUtf8(text);
    if (drive)
        t += QLatin1Char('\n') + linkOptions() + QLatin1Char('\n') + QString::fromUtf8(kDriveAnswers);
    t += QLatin1Char('\n') + commonOptions() + QLatin1Char('\n') + QString::fromUtf8(kExitStatus);
    return t;
}
} // namespace

// Returns the page for a command, with None giving the general page and its command list. Each
// case only chooses the text and whether the drive sections are appended.
QString CliHelpText(CliCommand command)
{
    switch (command) {
    // The general page is built as a drive page, so it lists the link options and the questions
    // section too.
    case CliCommand::None:
        return page(R"(NAME
    qzctl - commission QZ drives from the command line

SYNOPSIS
    qzctl COMMAND [OPTIONS] [ARGUMENTS]
    qzctl help COMMAND

DESCRIPTION
    qzctl runs the drive commands of QZ Link without windows, for batch
    commissioning and scripts: the same reads, writes, comparisons, files and
    network scan, with the same checks and messages.

COMMANDS
    scan [--max N]                 list the drives on the network
    identify                       model and firmware of one drive
    read -o FILE.QZT               read all parameters into a parameter file
    write FILE.QZT [--yes]         write a parameter file to the drive
    compare FILE.QZT               list the parameters that differ from a file
    backup-all DIR [--max N]       one recovery backup per drive on the network
    params [--model N] ...         the parameter and signal definitions of a model
    check FILE                     check a parameter file without a drive
    monitor --signals LIST         poll signals and print CSV lines
    status [--json]                run state, terminals, signals and active fault
    report FILE -o OUT             print the overview report of a parameter file
    diff A B                       list the parameters that differ between two sets
    record --signals LIST -o F.QZO record up to six signals into a trend file
    export FILE.QZO -o OUT.csv     the samples of a trend recording as CSV
    update-check [--server URL]    look for a verified newer release of QZ Link

    "qzctl help COMMAND" or "qzctl COMMAND --help" shows a command's page.

EXAMPLES
    qzctl --demo scan
    qzctl --tcp 192.168.1.10 --address 3 read -o pump3.QZT
    qzctl --tcp 127.0.0.1:5020 compare pump3.QZT
    qzctl params --model 5 --class 50 --format csv
)",
                    true);
    // A drive page; its own OPTIONS text sits before the appended link and common sections.
    case CliCommand::Scan:
        return page(R"(NAME
    qzctl scan - find the drives on the network

SYNOPSIS
    qzctl scan LINK [--max N] [--json]

DESCRIPTION
    Asks every address from 1 to N for its model, status and firmware, as the
    network scan window does, and prints one line per drive that answered:
    the address in three digits, the model code, the model name and the
    firmware version, separated by tabs. No drive answering is a
    communication failure.

OPTIONS
    --max N
        Highest address to ask (default: the scan node count of the program
        options, 16).
    --json
        One JSON document: {"drives": [{"address", "modelCode", "model",
        "modelName", "firmware", "firmwareVersion", "status"}]}.
)",
                    true);
    // A drive page with no command-specific options beyond --json.
    case CliCommand::Identify:
        return page(R"(NAME
    qzctl identify - model and firmware of one drive

SYNOPSIS
    qzctl identify LINK [--address N] [--json]

DESCRIPTION
    Reads the firmware number and the model code of the drive at --address
    the way the program identifies a drive, and prints the address, model
    code, model name and firmware version separated by tabs.

OPTIONS
    --json
        {"address", "modelCode", "model", "modelName", "firmware",
        "firmwareVersion"}.
)",
                    true);
    // A drive page; --yes and --ignore-read-errors are described in its own text.
    case CliCommand::Read:
        return page(R"(NAME
    qzctl read - read all parameters into a parameter file

SYNOPSIS
    qzctl read LINK [--address N] -o FILE.QZT [--yes] [--ignore-read-errors]

DESCRIPTION
    Identifies the drive, takes over its model and firmware, reads every
    parameter and saves them as a parameter file, exactly like "Read all
    parameters" followed by "Save as" in the program. The file is written
    under the name given; an existing file is replaced only with --yes.

OPTIONS
    -o, --output FILE
        The parameter file to write.
    --yes
        Replace an existing file; answer Yes to the program's questions.
    --ignore-read-errors
        Skip parameters whose read keeps failing (each one is reported);
        they keep their default in the file.
)",
                    true);
    // A drive page; its text describes what --yes answers on the way, including faulty lines and
    // out-of-range values.
    case CliCommand::Write:
        return page(R"(NAME
    qzctl write - write a parameter file to a drive

SYNOPSIS
    qzctl write LINK [--address N] FILE.QZT [--yes]

DESCRIPTION
    Loads the parameter file as the program does when it opens a file, then
    writes all parameters to the drive with the same firmware and model
    checks as "Write all parameters": a drive of another model gets only the
    parameters that do not depend on its size (or voltage).

    Writing overwrites the drive's settings, so the program asks
    "Overwrite drive settings!" first; without --yes the answer is Abort and
    nothing is written (exit status 1).

OPTIONS
    --yes
        Confirm the write and every question on the way (firmware or model
        differences, a running motor). It also answers OK where the file
        has a faulty line or an out-of-range value, as the program's user
        may: the line is skipped, the value set to its minimum. Run
        "qzctl check" first to see them.
)",
                    true);
    // A drive page; the JSON keys listed are those of the compare command's output.
    case CliCommand::Compare:
        return page(R"(NAME
    qzctl compare - compare a drive with a parameter file

SYNOPSIS
    qzctl compare LINK [--address N] FILE.QZT [--yes] [--json]

DESCRIPTION
    Loads the parameter file, reads every parameter of the drive and prints
    the parameters whose drive value differs from the file, one per line:
    code, title, file value, drive value and unit, separated by tabs. List
    parameters show their list code and the unit "-". Program memory is
    compared as the program's comparison overview does; nothing is written
    to the drive. A drive of another model than the file's is compared only
    with --yes.

OPTIONS
    --json
        {"file", "differences": [{"code", "title", "fileValue", "driveValue",
        "unit", "fileText", "driveText"}]}; the texts are the list entries of
        list parameters.
    --yes
        Proceed when the drive's model or firmware differs from the file's.
    --ignore-read-errors
        Skip parameters whose read keeps failing.

    Exit status 4 when any parameter differs, 0 when none does.
)",
                    true);
    // A drive page; --max and --yes are described in its own text.
    case CliCommand::BackupAll:
        return page(R"(NAME
    qzctl backup-all - one recovery backup per drive on the network

SYNOPSIS
    qzctl backup-all LINK DIR [--max N] [--yes] [--ignore-read-errors]

DESCRIPTION
    Scans the network, then for every drive found identifies it, reads all
    its parameters and writes a recovery backup, as the program's backup
    after connecting does. The files go into DIR (created when missing) and
    are named NNN-MODEL-YYYYMMDD.QZB: the address in three digits, the model
    code and today's date. Each written file is printed as a line: address,
    model code, file name. A drive that fails does not stop the others; the
    exit status then reports the failure.

OPTIONS
    --max N
        Highest address to scan (default: the scan node count, 16).
    --yes
        Replace backups that already exist.
)",
                    true);
    // No drive sections: RunParams builds the definitions from the program's tables without a
    // connection. The flag words listed here are the ones parameterFlags, signalFlags and
    // commonFlags produce: signed, list, unsigned, run, size, voltage, hidden, advanced, absent,
    // modes=… and kind=N.
    case CliCommand::Params:
        return page(R"(NAME
    qzctl params - the parameter and signal definitions of a drive model

SYNOPSIS
    qzctl params [--model N] [--class 50|60] [--flash N] [--format csv|json]

DESCRIPTION
    Makes the model, default class and flash entry the program's selection,
    exactly as loading a file for them would (a flash entry beyond the
    built-in ones loads its flash definition file from the program folder,
    with the same messages), and prints every parameter and signal
    definition as the program then holds it: kind, code, title, register,
    page, unit, step, minimum, maximum, default, list items and flags.

    Signals are named U<sub-group>-<number>, for example U1-02; those are
    the codes monitor takes. List items are separated by " | ". Flags:
    signed, list, unsigned (the kind of value), run (changeable while the
    motor runs), size and voltage (depend on the drive's size or voltage),
    hidden, advanced, absent (not in the selected firmware),
    modes=... (the control modes it exists in, when not all four), and for
    signals kind=N (the conversion kind).

OPTIONS
    --model N
        Model code 0 to 10 (default 0).
    --class 50|60
        Default class: 50 Hz motors (220/440 V) or 60 Hz motors (230/460 V);
        default from the program options (60).
    --flash N
        Flash number (firmware version times ten, 0 = standard software;
        default 0).
    --format csv|json
        CSV with a header line (default), or one JSON document.
)",
                    false);
    // No drive sections: RunCheck works on the file alone. The JSON keys listed here are the ones
    // RunCheck's printJson writes, with "line" null for whole-file messages as its entry lambda
    // makes it.
    case CliCommand::Check:
        return page(R"(NAME
    qzctl check - check a parameter file without a drive

SYNOPSIS
    qzctl check FILE [--json] [--strict]

DESCRIPTION
    Reads the parameter file with the program's reader (header, then values
    for the file's model and firmware) and reports every problem as
    FILE:LINE: message on standard output, where the program would have
    stopped at the first. List parameters whose value is none of their list
    codes are reported too. A good file gives one line with its model,
    firmware and the number of parameter lines.

    A monitor setup (.QZM) or a trend recording (.QZO) is checked as the
    monitor panel and the trend recorder read it: the first problem with
    its line, or one line with its model code, flash number and (for a
    recording) the number of data lines.

    Warnings ("FILE:LINE: warning: ...") name what the program passes over
    without a word: a code given twice (the last value counts), a section
    header that ends the parameter section early, a line that looks like a
    parameter but has no parameter code, a value the drive will hold
    rounded (a fraction for a whole-number or list parameter, more decimals
    than the step), and the parameters of the model the file leaves out
    (the program keeps their values).

OPTIONS
    --json
        {"file", "valid", "modelCode", "model", "firmware", "controlMode",
        "parameterLines", "problems": [{"line", "message"}], "warnings":
        [{"line", "message"}]}; "line" is null for the whole file.
    --strict
        Warnings fail the check too.

    Exit status 3 when the file has any problem, or any warning with
    --strict.
)",
                    false);
    // A drive page even though most kinds need no drive, because RunReport goes online for drive
    // and differences. The kinds named here are the ones RunReport maps; any other --kind text
    // falls back to program memory there.
    case CliCommand::Report:
        return page(R"(NAME
    qzctl report - the parameter overview report of a parameter file

SYNOPSIS
    qzctl report FILE -o OUT [--format pdf|html|rtf|xlsx|png|jpg|bmp|tiff|gif]
                 [--kind program|modified|search] [--search TEXT]
    qzctl report FILE -o OUT --kind drive|differences LINK [--address N]

DESCRIPTION
    Opens the parameter file as the program does and writes the overview
    report of program memory: the drive model and firmware, the project
    information of the file and one row per parameter under its group
    heading, as the program prints it. Page images are one file per page:
    OUT for the first, then OUT with _2, _3, ... before the extension. The
    names written are printed on standard output. OUT is replaced only when
    the new report is complete. No display is needed.

OPTIONS
    -o, --output OUT
        The file to write.
    --format NAME
        pdf, html, rtf, xlsx (a spreadsheet), or page images png, jpg, bmp,
        tiff, gif; by default the extension of OUT.
    --kind KIND
        program (default): every parameter; modified: the parameters whose
        value differs from the default, titled "Modified Parameters";
        search: the parameters whose row matches --search; drive: the
        values read from the drive at --address (the file names the model);
        differences: the parameters whose value in the file differs from
        the drive's, with the drive's model and firmware under "Compare
        to:". Both read the whole drive after the identity checks of the
        program's comparison, and need a link option.
    --search TEXT
        Words joined by "+" that must all occur in a row's title, value,
        unit or list text, in any case. Nothing written when no row matches
        (the notice goes to standard error, status 0); likewise for a file
        without modified parameters.

    Exit status 3 when the file cannot be read or OUT cannot be written, 2
    when the drive cannot be reached.
)",
                    true);
    // No drive sections: export reads only a recording file.
    case CliCommand::Export:
        return page(R"(NAME
    qzctl export - the samples of a trend recording as CSV

SYNOPSIS
    qzctl export FILE.QZO -o OUT.csv [--format csv]

DESCRIPTION
    Checks the recording as the trend recorder opens it, then writes one
    line per sample: the time as recorded, then the value of each channel
    the recording used, with two decimals. The first line names the columns:
    time, then each channel with its unit, as S1 (Hz). Lines end in CR LF, as spreadsheets
    expect. OUT is replaced only when it is complete.

    Exit status 3 when the recording is faulty (its first problem with its
    line goes to standard error) or OUT cannot be written.
)",
                    false);
    // A drive page; its text covers the trigger, stop conditions and the .part file in its own
    // words.
    case CliCommand::Record:
        return page(R"(NAME
    qzctl record - record drive signals into a trend file

SYNOPSIS
    qzctl record LINK [--address N] --signals LIST -o FILE.QZO
                 [--trigger CHANNEL [--level VALUE] [--edge rise|fall]
                 [--single-shot]] [--count N | --seconds S] [--rate N] [--yes]

DESCRIPTION
    Identifies the drive, takes over its model and firmware, and runs the
    trend recorder on it without the window: one register per step as fast
    as the drive answers, the channels in turn, every complete cycle one
    data line in FILE.QZO with the time of day. The file is the recorder's
    own trend file, so the trend recorder window opens and plays it, and
    "qzctl check" and "qzctl export" read it.

    While recording, the lines go to FILE.QZO.part as they are taken; when
    the recording ends, however it ends, that file becomes FILE.QZO (an
    existing FILE.QZO is replaced only with --yes). The recording ends after
    --count samples, after --seconds, on Ctrl-C or SIGTERM (status 0, the
    file ends with the last complete line), when the file is full (100000
    samples, status 0 with a warning), or when the drive stops answering:
    three reads in a row failing after all their retries end the recording
    with status 2, and FILE.QZO keeps what was recorded until then (a
    channel whose read failed keeps its last value in those lines).

OPTIONS
    --signals LIST
        Up to six comma-separated signals for channels 1, 2, ... Each is a
        position in the drive's trend signal list (as the recorder window's
        signal boxes number them, 1 for the first signal), a code as
        "qzctl params" prints it (U1-02), or a name ("Output Frequency"),
        in any case. An unknown signal lists the drive's trend signals.
    -o, --output FILE.QZO
        The trend file to write.
    --trigger CHANNEL
        Gate the recording on a channel: a channel number 1 to 6 or one of
        the signals of --signals. Samples are taken only while the
        channel's value is at or above --level (rise), or at or below it
        (fall). The channel is read once more in every step to test it,
        and a data line is written only for a cycle wholly inside the gate.
    --level VALUE
        The trigger level in the signal's own unit, decimal point "."
        (default 0).
    --edge rise|fall
        rise (default): value >= level; fall: value <= level.
    --single-shot
        The first sample that meets the condition starts a free run: from
        then on every sample is recorded.
    --count N
        Stop after N samples (data lines), 1 to 100000; 0 (default) records
        until stopped or full.
    --seconds S
        Stop S seconds after sampling started (time spent waiting for the
        trigger counts).
    --rate N
        Write one data line per N complete cycles (default 1: every cycle).
    --yes
        Replace an existing FILE.QZO.

EXAMPLE
    qzctl --tcp 192.168.1.10 record --signals U1-02,U1-05,"DC Bus Voltage" \
          --trigger 1 --level 30 --seconds 20 -o run.QZO
        Output frequency, current and DC bus voltage of drive 1 while the
        output frequency is 30 Hz or more, for 20 seconds.

    Exit status 1 for an unknown signal or trigger, 2 when the drive cannot
    be reached or stops answering, 3 when FILE.QZO cannot be written.
)",
                    true);
    // A drive page, because either side may be "drive" and then needs a link option.
    case CliCommand::Diff:
        return page(R"(NAME
    qzctl diff - the parameters that differ between two parameter sets

SYNOPSIS
    qzctl diff A B [LINK [--address N]]

DESCRIPTION
    Each of A and B is a parameter file (.QZT or .QZB), "drive" for the
    drive at --address (read whole, as the comparison reads it), or
    "defaults" for the factory defaults of the file's model and class. At
    least one side is a file: it names the model, class and firmware. Each
    differing parameter is one line: code, title, the value of A and the
    value of B, each with its unit or list text, separated by tabs. Values
    are compared exactly, as the program's comparison compares.

    Exit status 4 when the sets differ, 0 when they agree, 3 when a file
    cannot be read, 2 when the drive cannot be reached.
)",
                    true);
    // No drive sections: update-check talks to an update server, not to a drive.
    case CliCommand::UpdateCheck:
        return page(R"(NAME
    qzctl update-check - look for a newer release of QZ Link

SYNOPSIS
    qzctl update-check [--server URL] [--public-key FILE] [--download DIR]
                       [--ca-file FILE]

DESCRIPTION
    Runs the program's update check without windows: fetches the signed
    control file over HTTPS, checks its Ed25519 signature and compares the
    release with this version (an older or equal release is never offered).
    With --download the release's files are downloaded and each is checked
    against its size and SHA-256; only when all pass are they moved into
    DIR/qzlink-VERSION. Nothing is installed. The release, its files and the
    folder are printed on standard output; the reason of a failure goes to
    standard error.

OPTIONS
    --server URL
        The update server (https only), or the control file's whole URL.
    --public-key FILE
        Trust this Ed25519 public key (32 raw bytes or 64 hex digits) instead
        of the one built into the program, to test a server before release.
    --download DIR
        Download and verify the newer release into DIR.
    --ca-file FILE
        Also trust the PEM certificates in FILE (a server with a private
        certificate authority).

    Exit status 6 when a verified newer release is available (and was
    downloaded with --download), 7 when the control file or a file fails
    verification, or the server is not HTTPS or its certificate is not
    trusted; 2 when the server cannot be reached.
)",
                    false);
    // A drive page; its text ties exit status 5 to the fault bit or a nonzero fault code.
    case CliCommand::Status:
        return page(R"(NAME
    qzctl status - status and active fault of one drive

SYNOPSIS
    qzctl status LINK [--address N] [--json]

DESCRIPTION
    Reads the drive's status as the diagnostics window does, one register
    after the other (status word, the five main signals, the analog input,
    the keypad potentiometer, the terminals and the fault code), and prints
    one line per item, the name and its value separated by a tab: the
    status word in hex, the run state (STOP, RUN FORWARD, RUN REVERSE),
    Ready and Fault, the signals with their units, the analog values, the
    terminals S1 to S4, AIN and RA/RB (ON or OFF) and the active fault as
    code, short name and description ("-" when there is none).

    The exit status tells a script whether the drive is healthy: 0 when no
    fault is active, 5 when the fault bit of the status word is set or the
    fault code is not 0, 2 when the drive does not answer.

OPTIONS
    --json
        One JSON object with the same content.
)",
                    true);
    // A drive page; the signal codes it names use the form SignalCode produces, such as U1-02.
    case CliCommand::Monitor:
        return page(R"(NAME
    qzctl monitor - poll drive signals

SYNOPSIS
    qzctl monitor LINK [--address N] --signals LIST [--interval MS] [--count N]

DESCRIPTION
    Identifies the drive, then polls the listed signals and prints one CSV
    line per round: the seconds since the first round and the value of each
    signal, converted as the monitor panel converts it. The first line names
    the columns. Polling goes on until --count rounds were printed or qzctl
    is stopped (Ctrl-C, SIGTERM), which ends with status 0.

OPTIONS
    --signals LIST
        Comma-separated signal codes as "qzctl params" prints them, for
        example U1-02,U1-05 (output frequency and output current) or U0-01
        (terminal S1, 0 or 1).
    --interval MS
        Time from the start of one round to the next (default 1000).
    --count N
        Rounds to print; 0 (default) polls until stopped.
    --ignore-read-errors
        Leave a value empty when its read keeps failing instead of ending.
)",
                    true);
    }
    // Reached only for a value outside the enumerators handled above.
    return QString();
}
