#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private CUPS scheduler for the printing test: its own configuration,
# spool and socket in STATE_DIR, one PDF queue VantrelPDF. Each job's
# document stays in STATE_DIR/spool (d00001-001 ...) as the queue took it;
# the printer itself is /dev/null. The system's print service, if
# there is one, is neither used nor touched.
#   cups.sh serve STATE_DIR   runs the scheduler; it dies with its parent
#   cups.sh wait STATE_DIR    returns once it answers and the queue is there
set -euo pipefail

case "${1:-}" in
serve)
  state=$(mkdir -p "$2" && cd "$2" && pwd)
  mkdir -p "$state"/{spool,cache,state,log}
  # The filters run as the "lp" user.
  chmod 755 "$state"
  cat > "$state/cupsd.conf" <<CONF
Listen $state/cups.sock
LogLevel warn
Browsing Off
PreserveJobFiles Yes
WebInterface No
DefaultPolicy test
<Policy test>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
  cat > "$state/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $state
RequestRoot $state/spool
CacheDir $state/cache
StateDir $state/state
TempDir $state/spool
ServerBin /usr/lib/cups
DataDir /usr/share/cups
ErrorLog $state/log/error_log
AccessLog $state/log/access_log
PageLog $state/log/page_log
CONF
  cat > "$state/pdf-printer.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VANTRPDF.PPD"
*Manufacturer: "Vantrel"
*Product: "(Test PDF Printer)"
*ModelName: "Vantrel Test PDF Printer"
*ShortNickName: "Vantrel Test PDF Printer"
*NickName: "Vantrel Test PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
PPD
  exec setpriv --pdeathsig KILL /usr/sbin/cupsd -f -c "$state/cupsd.conf" -s "$state/cups-files.conf"
  ;;
wait)
  state=$(cd "$2" && pwd)
  for _ in $(seq 100); do
    if [ -S "$state/cups.sock" ] && lpstat -h "$state/cups.sock" -r >/dev/null 2>&1; then
      # A PDF printer's driver. (lpadmin warns that drivers are deprecated.)
      exec lpadmin -h "$state/cups.sock" -p VantrelPDF -E -v file:///dev/null \
        -P "$state/pdf-printer.ppd" 2>/dev/null
    fi
    sleep 0.1
  done
  echo "the print scheduler did not start; see $state/log/error_log" >&2
  exit 1
  ;;
*)
  echo "usage: $0 serve STATE_DIR | wait STATE_DIR" >&2
  exit 2
  ;;
esac
