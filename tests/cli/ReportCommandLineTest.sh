#!/usr/bin/env bash
# Reports and plot images from the command line as a user meets them: the PDF read back with
# poppler's tools (its text and its paper), the images' sizes, and what is refused before
# anything is written. A build without the Qt program must refuse them all with one clear
# message. Exits 77 (skipped) only where poppler-utils is not installed.
#   ReportCommandLineTest.sh CLI FIXTURES PRESETS with-qt|without-qt
set -uo pipefail
cli=$1
fixtures=$2
presets=$3
graphics=$4
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME EXPECTED_STATUS ARGUMENTS...: as in CommandLineTest.sh.
run() {
    local name=$1 expected=$2
    shift 2
    case_dir="$work/$name"
    mkdir -p "$case_dir"
    (cd "$case_dir" && "$cli" --settings "$case_dir/kivo-la.ini" "$@" > out 2> err)
    local status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAILED $name: exit status $status, expected $expected"
        sed 's/^/  err: /' "$case_dir/err" | head -5
        failures=$((failures + 1))
    fi
}
fail() {
    echo "FAILED $1: $2"
    failures=$((failures + 1))
}
# expect NAME FILE PATTERN: FILE of the last case holds PATTERN (grep -E).
expect() {
    grep -Eq -- "$3" "$case_dir/$2" || { fail "$1" "$2 lacks /$3/"; sed "s/^/  $2: /" "$case_dir/$2" | head -5; }
}
# pdf_text NAME PDF PATTERN...: the PDF's text, blanks and line ends as single blanks, holds each.
pdf_text() {
    local name=$1 pdf=$2
    shift 2
    local text
    text=$(pdftotext "$pdf" - | tr -s ' \n\t' '   ')
    for pattern in "$@"; do
        grep -Fq -- "$pattern" <<< "$text" || fail "$name" "the PDF's text lacks '$pattern'"
    done
}
# paper NAME PDF "W x H": the page size in points as pdfinfo gives it.
paper() {
    pdfinfo "$2" | grep -Eq "^Page size: +$3 pts" || fail "$1" "its paper is not $3: $(pdfinfo "$2" | grep 'Page size')"
}
# png_size NAME FILE W H: the width and height of a PNG's header.
png_size() {
    local size
    size=$(od -An -tu1 -j16 -N8 "$2" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "$3x$4" ] || fail "$1" "the image is $size, not $3x$4"
}

if [ "$graphics" = without-qt ]; then
    unavailable="built without Qt \(KIVO_BUILD_GUI=OFF\)"
    run report-without-qt 2 report "$work/r.pdf"
    expect report-without-qt err "$unavailable"
    [ -e "$work/r.pdf" ] && fail report-without-qt "a file was written"
    printf 'report %s\n' "$work/s.pdf" > "$work/report.kivo"
    run script-report-without-qt 1 --simulate script "$work/report.kivo"
    expect script-report-without-qt err "line 1: .*$unavailable"
    printf 'save-plot-image %s\n' "$work/s.png" > "$work/image.kivo"
    run script-image-without-qt 1 --simulate script "$work/image.kivo"
    expect script-image-without-qt err "line 1: .*$unavailable"
else
    for tool in pdftotext pdfinfo; do
        command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
    done
    # A measurement and its report in one run, portrait on A4.
    run sweep-report 0 --simulate "$presets/woofer-6.5.json" sweep --free-air \
        --project "$work/sweep-report/w.laz" --report "$work/sweep-report/w.pdf"
    paper sweep-report "$work/sweep-report/w.pdf" "595 x 842"
    pdf_text sweep-report "$work/sweep-report/w.pdf" "Workbench Notes:" "f(s) = 45.4 Hz" \
        "Z(max) = " "Measurements by: My Name" "My Company" "KIVO LA" "1.3.0.0"

    # The report of a stored project, in the mode it was saved in, turned on its side.
    run project-report 0 report "$work/project.pdf" --project "$work/sweep-report/w.laz" \
        --landscape
    paper project-report "$work/project.pdf" "842 x 595"
    pdf_text project-report "$work/project.pdf" "f(s) = 45.4 Hz"

    # Names that are not a PDF file's, and projects that are not projects, write nothing.
    echo "keep me" > "$work/notes.txt"
    run report-name 2 report "$work/notes.txt"
    expect report-name err "A report is saved as a PDF file, whose name ends in .pdf: notes.txt"
    grep -q "keep me" "$work/notes.txt" || fail report-name "notes.txt was changed"
    run sweep-report-name 2 --simulate sweep --report "$work/notes.txt"
    expect sweep-report-name err "whose name ends in .pdf"
    run report-project-name 2 report "$work/x.pdf" --project "$work/notes.txt"
    expect report-project-name err "is not a project file \(.laz\)"
    run report-missing-project 1 report "$work/x.pdf" --project "$work/none.laz"
    [ -e "$work/x.pdf" ] && fail report-missing-project "a report was written"
    run report-arguments 2 report
    expect report-arguments err "report takes one PDF file to write"

    # A file of another kind under the report's or the image's name stays, unless --force; an
    # earlier report is replaced.
    cp "$work/sweep-report/w.laz" "$work/copy.pdf"
    cp "$work/sweep-report/w.laz" "$work/copy.png"
    run report-over-project 2 report "$work/copy.pdf"
    expect report-over-project err "exists and is not a PDF file"
    cmp -s "$work/copy.pdf" "$work/sweep-report/w.laz" || fail report-over-project "copy.pdf was changed"
    printf 'save-plot-image %s\n' "$work/copy.png" > "$work/copy.kivo"
    run image-over-project 1 --simulate script "$work/copy.kivo"
    expect image-over-project err "line 1: .*exists and is not a PNG image"
    cmp -s "$work/copy.png" "$work/sweep-report/w.laz" || fail image-over-project "copy.png was changed"
    run report-forced 0 --force report "$work/copy.pdf"
    paper report-forced "$work/copy.pdf" "595 x 842"
    run report-again 0 report "$work/copy.pdf" --landscape
    paper report-again "$work/copy.pdf" "842 x 595"

    # The script lines: the user information in the title block, images at 1200 x 800.
    cat > "$work/bench.kivo" <<SCRIPT
set User Registration/Name = Ann Example
set User Registration/Company = Fenwick Audio
import $fixtures/real/L16RNX_0g_242_27mV.zma
report landscape $work/bench report.pdf
save-plot-image $work/bench.png
save-plot-image $work/bench.svg
SCRIPT
    run script-report 0 --simulate script "$work/bench.kivo"
    paper script-report "$work/bench report.pdf" "842 x 595"
    pdf_text script-report "$work/bench report.pdf" "Fenwick Audio" "Measurements by: Ann Example"
    png_size script-report "$work/bench.png" 1200 800
    grep -q "<svg" "$work/bench.svg" || fail script-report "bench.svg is not an SVG image"

    # Twenty-one records with their notes outgrow a landscape page: the report is still written,
    # and the user is told that lines were left out.
    {
        echo "import $fixtures/real/L16RNX_0g_242_27mV.zma"
        for id in 33061 33060 33062 33063 33064 33065 33066 33067 33068 33069 \
                  33105 33106 33107 33108 33109 33110 33111 33112 33113 33114; do
            echo "command $id"
        done
        echo "report landscape $work/full.pdf"
    } > "$work/full.kivo"
    run script-full-page 0 --simulate script "$work/full.kivo"
    expect script-full-page err "Not all the notes fit on the page"
    pdf_text script-full-page "$work/full.pdf" "Workbench Notes:" "Memory 12 Notes:"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures report checks failed"
    exit 1
fi
echo "every report check passed"
