<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AlarmRules</name>
    <message>
        <source>Alarm not active</source>
        <translation>Wecker nicht aktiv</translation>
    </message>
    <message>
        <source>Alarm set for: </source>
        <translation>Wecker gestellt auf: </translation>
    </message>
</context>
<context>
    <name>DateTime</name>
    <message>
        <source>&apos;%1&apos; is not a valid time</source>
        <translation>&apos;%1&apos; ist keine gültige Uhrzeit</translation>
    </message>
    <message>
        <source>Invalid argument to date encode</source>
        <translation>Ungültiges Argument für die Datumskodierung</translation>
    </message>
    <message>
        <source>Invalid argument to time encode</source>
        <translation>Ungültiges Argument für die Zeitkodierung</translation>
    </message>
</context>
<context>
    <name>HardwarePortBus</name>
    <message>
        <source>a radio driver of the card family, &quot;%1&quot;, is loaded (its ports are hidden from this user)</source>
        <translation>ein Radiotreiber der Kartenfamilie, „%1“, ist geladen (seine Ports sind für diesen Benutzer verborgen)</translation>
    </message>
    <message>
        <source>port %1 is claimed by the driver &quot;%2&quot;</source>
        <translation>Port %1 ist vom Treiber „%2“ belegt</translation>
    </message>
    <message>
        <source>no port access (%1)</source>
        <translation>kein Portzugriff (%1)</translation>
    </message>
    <message>
        <source>radio card at port %1 (direct port access)</source>
        <translation>Radiokarte an Port %1 (direkter Portzugriff)</translation>
    </message>
</context>
<context>
    <name>HelperCardLink</name>
    <message>
        <source>radio card at port %1 (through wavedeck-port)</source>
        <translation>Radiokarte an Port %1 (über wavedeck-port)</translation>
    </message>
</context>
<context>
    <name>JsonFileBacking</name>
    <message>
        <source>%1 is a link to %2, which does not exist</source>
        <translation>%1 verweist auf %2, das es nicht gibt</translation>
    </message>
    <message>
        <source>the link %1 cannot be read</source>
        <translation>der Verweis %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 is a link in a loop of links</source>
        <translation>%1 ist ein Verweis in einem Kreis von Verweisen</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 is read-only</source>
        <translation>%1 ist schreibgeschützt</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 ist keine Datei</translation>
    </message>
    <message>
        <source>%1 is held by another process</source>
        <translation>%1 wird von einem anderen Prozess gehalten</translation>
    </message>
    <message>
        <source>%1 cannot be locked: %2</source>
        <translation>%1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>%1 is unreadable and cannot be set aside</source>
        <translation>%1 ist unlesbar und kann nicht beiseitegelegt werden</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Die Daten für &apos;%1&apos; konnten nicht gesetzt werden</translation>
    </message>
</context>
<context>
    <name>SimulatedBus</name>
    <message>
        <source>simulated card at port %1</source>
        <translation>simulierte Karte an Port %1</translation>
    </message>
</context>
<context>
    <name>StationFile</name>
    <message>
        <source>&lt;%1&gt; is not gnomeradio&apos;s &lt;gnomeradio&gt; list</source>
        <translation>&lt;%1&gt; ist keine &lt;gnomeradio&gt;-Liste von gnomeradio</translation>
    </message>
    <message>
        <source>a &lt;station&gt; without its freq</source>
        <translation>ein &lt;station&gt; ohne freq</translation>
    </message>
    <message>
        <source>freq=&quot;%1&quot; is not a frequency in MHz</source>
        <translation>freq=&quot;%1&quot; ist keine Frequenz in MHz</translation>
    </message>
    <message>
        <source>it holds no &lt;gnomeradio&gt; list</source>
        <translation>sie enthält keine &lt;gnomeradio&gt;-Liste</translation>
    </message>
    <message>
        <source>it holds no station</source>
        <translation>sie enthält keinen Sender</translation>
    </message>
    <message>
        <source>%1 is no bookmark: gqrx writes &quot;Hz; name; modulation; bandwidth; tags&quot;</source>
        <translation>%1 ist kein Lesezeichen: gqrx schreibt &quot;Hz; name; modulation; bandwidth; tags&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a frequency in Hz</source>
        <translation>&quot;%1&quot; ist keine Frequenz in Hz</translation>
    </message>
    <message>
        <source>%1 (line %2, %3): not wide FM</source>
        <translation>%1 (Zeile %2, %3): kein UKW-Breitband (WFM)</translation>
    </message>
    <message>
        <source>none of its %1 bookmarks is wide FM (WFM)</source>
        <translation>keines ihrer %1 Lesezeichen ist UKW-Breitband (WFM)</translation>
    </message>
    <message>
        <source>it holds no bookmark</source>
        <translation>sie enthält kein Lesezeichen</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>%1 is not the start of a station list WAVEDECK knows (its own CSV, xawtv&apos;s radio, gnomeradio or gqrx bookmarks)</source>
        <translation>%1 ist nicht der Anfang einer Senderliste, die WAVEDECK kennt (seine eigene CSV, xawtvs radio, gnomeradio oder gqrx-Lesezeichen)</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source> (line %1)</source>
        <translation> (Zeile %1)</translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>%1%2: outside the band %3 to %4 MHz</source>
        <translation>%1%2: außerhalb des Bands %3 bis %4 MHz</translation>
    </message>
    <message>
        <source>%1%2: the same station as %3</source>
        <translation>%1%2: derselbe Sender wie %3</translation>
    </message>
    <message>
        <source>%1: weaker than the %2 kept</source>
        <translation>%1: schwächer als die %2 behaltenen</translation>
    </message>
    <message>
        <source>%1: no button left</source>
        <translation>%1: keine Taste mehr frei</translation>
    </message>
    <message>
        <source>%1: on button %2 already</source>
        <translation>%1: schon auf Taste %2</translation>
    </message>
    <message>
        <source>%1: no empty button left</source>
        <translation>%1: keine leere Taste mehr</translation>
    </message>
    <message>
        <source>the header &quot;Frequency,Name&quot; is missing</source>
        <translation>die Kopfzeile &quot;Frequency,Name&quot; fehlt</translation>
    </message>
    <message>
        <source>a quote is not closed</source>
        <translation>ein Anführungszeichen ist nicht geschlossen</translation>
    </message>
    <message>
        <source>%1 has more than a frequency and a name (a name with a comma needs quotes)</source>
        <translation>%1 hat mehr als eine Frequenz und einen Namen (ein Name mit Komma braucht Anführungszeichen)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no frequency</source>
        <translation>&quot;%1&quot; hat keine Frequenz</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a frequency in MHz</source>
        <translation>&quot;%1&quot; ist keine Frequenz in MHz</translation>
    </message>
    <message>
        <source>%1 is no hot key: &quot;[Buttons]&quot; holds lines like &quot;1=95800000&quot; (1 to 8, Hz)</source>
        <translation>%1 ist keine Schnelltaste: &quot;[Buttons]&quot; enthält Zeilen wie &quot;1=95800000&quot; (1 bis 8, Hz)</translation>
    </message>
    <message>
        <source>%1 is no station: &quot;[Stations]&quot; holds lines like &quot;95800000=Radio eins&quot; (Hz)</source>
        <translation>%1 ist kein Sender: &quot;[Stations]&quot; enthält Zeilen wie &quot;95800000=Radio eins&quot; (Hz)</translation>
    </message>
</context>
<context>
    <name>SysUtils</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige Ganzzahl</translation>
    </message>
</context>
<context>
    <name>TAppBar</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>There is already an auto hidden window on this edge.
<byte value="xd"/>Only one auto hidden window is allowed on each edge.</source>
        <translation>An dieser Kante gibt es schon ein automatisch ausgeblendetes Fenster.
<byte value="xd"/>An jeder Kante ist nur ein automatisch ausgeblendetes Fenster erlaubt.</translation>
    </message>
</context>
<context>
    <name>TEPAboutDialog</name>
    <message>
        <source>Physical memory available to Windows:</source>
        <translation>Verfügbarer Arbeitsspeicher:</translation>
    </message>
    <message>
        <source>System resources:</source>
        <translation>Systemressourcen:</translation>
    </message>
    <message>
        <source>About WAVEDECK</source>
        <translation>Über WAVEDECK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1% Free</source>
        <translation>%1 % frei</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
</context>
<context>
    <name>THyperLabel</name>
    <message>
        <source>Alarm clock</source>
        <translation>Wecker</translation>
    </message>
</context>
<context>
    <name>TMaskEdit</name>
    <message>
        <source>Invalid input value.  Use escape key to abandon changes</source>
        <translation>Ungültiger Eingabewert. Mit der Escape-Taste werden die Änderungen verworfen</translation>
    </message>
</context>
<context>
    <name>TSoundedTuner</name>
    <message>
        <source>; sound from %1 to %2 (%3)</source>
        <translation>; Ton von %1 nach %2 (%3)</translation>
    </message>
</context>
<context>
    <name>TSpeedButton</name>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Ausschalten</translation>
    </message>
</context>
<context>
    <name>TStereoButton</name>
    <message>
        <source>Preset %1</source>
        <translation>Speicher %1</translation>
    </message>
</context>
<context>
    <name>TUpDown</name>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>TV4l2Tuner</name>
    <message>
        <source>no V4L2 radio device (/dev/radio*) is present</source>
        <translation>kein V4L2-Radiogerät (/dev/radio*) vorhanden</translation>
    </message>
    <message>
        <source>Plug in the radio, or load its driver.</source>
        <translation>Schließen Sie das Radio an oder laden Sie seinen Treiber.</translation>
    </message>
    <message>
        <source>%1 cannot be opened (%2)</source>
        <translation>%1 kann nicht geöffnet werden (%2)</translation>
    </message>
    <message>
        <source>Ask for read and write access to %1.</source>
        <translation>Bitten Sie um Lese- und Schreibzugriff auf %1.</translation>
    </message>
    <message>
        <source>It belongs to the group %1: sudo adduser $USER %1, then log in again.</source>
        <translation>Es gehört der Gruppe %1: sudo adduser $USER %1, dann neu anmelden.</translation>
    </message>
    <message>
        <source>%1 is in use by another program</source>
        <translation>%1 wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source>Close the other radio program (fuser -v %1 names it).</source>
        <translation>Schließen Sie das andere Radioprogramm (fuser -v %1 nennt es).</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 existiert nicht</translation>
    </message>
    <message>
        <source>%1 is no V4L2 device node</source>
        <translation>%1 ist kein V4L2-Geräteknoten</translation>
    </message>
    <message>
        <source>Name a /dev/radioN node (v4l2-ctl --list-devices lists them).</source>
        <translation>Nennen Sie einen Knoten /dev/radioN (v4l2-ctl --list-devices listet sie auf).</translation>
    </message>
    <message>
        <source>is no V4L2 device (%1)</source>
        <translation>ist kein V4L2-Gerät (%1)</translation>
    </message>
    <message>
        <source>is no radio receiver</source>
        <translation>ist kein Radioempfänger</translation>
    </message>
    <message>
        <source>has no tuner to read (%1)</source>
        <translation>hat keinen lesbaren Tuner (%1)</translation>
    </message>
    <message>
        <source>V4L2 radio &quot;%1&quot; at %2</source>
        <translation>V4L2-Radio „%1“ an %2</translation>
    </message>
    <message>
        <source>the radio %1 (%2) went away</source>
        <translation>das Radio %1 (%2) ist nicht mehr da</translation>
    </message>
    <message>
        <source>reports no FM range the panel can tune (%1 to %2 MHz)</source>
        <translation>meldet keinen UKW-Bereich, den das Gerät abstimmen kann (%1 bis %2 MHz)</translation>
    </message>
</context>
<context>
    <name>TValue</name>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Ungültige Umwandlung des Werttyps</translation>
    </message>
    <message>
        <source> (setting &quot;%1&quot; in %2)</source>
        <translation> (Einstellung „%1“ in %2)</translation>
    </message>
</context>
<context>
    <name>TfrmAlarmSetup</name>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>Freq.:</source>
        <translation>Freq.:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Alarm Activated</source>
        <translation>Wecker aktiv</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>Wecker einstellen</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Click or F2 to type a frequency</source>
        <translation>Klicken oder F2, um eine Frequenz einzugeben</translation>
    </message>
    <message>
        <source>Tuning step</source>
        <translation>Abstimmschritt</translation>
    </message>
    <message>
        <source>Click or F3 for the next fine step</source>
        <translation>Klicken oder F3 für den nächsten Feinschritt</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Suchlauf</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>Stumm geschaltet</translation>
    </message>
    <message>
        <source>Alarm clock</source>
        <translation>Wecker</translation>
    </message>
    <message>
        <source>Frequency entry</source>
        <translation>Frequenzeingabe</translation>
    </message>
    <message>
        <source>Tune</source>
        <translation>Abstimmen</translation>
    </message>
    <message>
        <source>Tune up</source>
        <translation>Höher abstimmen</translation>
    </message>
    <message>
        <source>Tune down</source>
        <translation>Tiefer abstimmen</translation>
    </message>
    <message>
        <source>Scan up</source>
        <translation>Suchlauf aufwärts</translation>
    </message>
    <message>
        <source>Scan down</source>
        <translation>Suchlauf abwärts</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Settings cannot be saved: %1. Changes are kept only until WAVEDECK ends.</source>
        <translation>Die Einstellungen können nicht gespeichert werden: %1. Änderungen bleiben nur erhalten, bis WAVEDECK endet.</translation>
    </message>
    <message>
        <source>Stereo Detected</source>
        <translation>Stereo empfangen</translation>
    </message>
    <message>
        <source>Setup Alarm Clock</source>
        <translation>Wecker einstellen</translation>
    </message>
    <message>
        <source>Tune (Shift-Click= Fine Tune)</source>
        <translation>Abstimmen (Umschalt-Klick = Feinabstimmung)</translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>&amp;Colors...</source>
        <translation>&amp;Farben...</translation>
    </message>
    <message>
        <source>Card Address</source>
        <translation>Kartenadresse</translation>
    </message>
    <message>
        <source>&amp;Dock</source>
        <translation>An&amp;docken</translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation>&amp;Oben</translation>
    </message>
    <message>
        <source>&amp;Bottom</source>
        <translation>&amp;Unten</translation>
    </message>
    <message>
        <source>&amp;Floating</source>
        <translation>&amp;Frei schwebend</translation>
    </message>
    <message>
        <source>Auto &amp;Hide</source>
        <translation>Automatisch a&amp;usblenden</translation>
    </message>
    <message>
        <source>Always On &amp;Top</source>
        <translation>Immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Alarm...</source>
        <translation>&amp;Wecker...</translation>
    </message>
    <message>
        <source>&amp;Activate</source>
        <translation>&amp;Aktivieren</translation>
    </message>
    <message>
        <source>&amp;Setup...</source>
        <translation>&amp;Einstellen...</translation>
    </message>
    <message>
        <source>A&amp;bout...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>ZYN Zidovoziv (website)...</source>
        <translation>ZYN Zidovoziv (Website)...</translation>
    </message>
    <message>
        <source>&amp;Turn Off and Exit</source>
        <translation>&amp;Ausschalten und beenden</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid port number</source>
        <translation>&apos;%1&apos; ist keine gültige Portnummer</translation>
    </message>
    <message>
        <source>Drives the </source>
        <translation>Steuert: </translation>
    </message>
    <message>
        <source>. Card Address is off: it sets the jumper of the ISA card</source>
        <translation>. Die Kartenadresse ist aus: Sie stellt den Jumper der ISA-Karte ein</translation>
    </message>
    <message>
        <source>Windows 95/98 Interface for the RA300 and Radio-Track Cards.</source>
        <translation>Windows-95/98-Oberfläche für die Karten RA300 und Radio-Track.</translation>
    </message>
    <message>
        <source>Unable to start web browser. Make sure you have properly
setup Internet access on your system.</source>
        <translation>Der Webbrowser kann nicht gestartet werden. Prüfen Sie, ob der
Internetzugang auf Ihrem System richtig eingerichtet ist.</translation>
    </message>
    <message>
        <source>. WAVEDECK plays it again when it returns.</source>
        <translation>. WAVEDECK spielt es wieder, sobald es zurück ist.</translation>
    </message>
    <message>
        <source>Scan</source>
        <comment>lamp</comment>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Mute</source>
        <comment>lamp</comment>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Tune</source>
        <comment>panel caption</comment>
        <translation>Tune</translation>
    </message>
    <message>
        <source>Scan</source>
        <comment>panel caption</comment>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Volume</source>
        <comment>panel caption</comment>
        <translation>Lautst.</translation>
    </message>
    <message>
        <source>Scan lamp</source>
        <translation>Suchlauf-Lampe</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Scanning</source>
        <translation>Suchlauf läuft</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Kein Suchlauf</translation>
    </message>
    <message>
        <source>Fill presets from a band scan...</source>
        <translation>Speicher aus Sendersuchlauf füllen...</translation>
    </message>
    <message>
        <source>Import presets...</source>
        <translation>Speicher importieren...</translation>
    </message>
    <message>
        <source>Export presets...</source>
        <translation>Speicher exportieren...</translation>
    </message>
    <message>
        <source>Name &amp;Preset...</source>
        <translation>Speicher &amp;benennen...</translation>
    </message>
    <message>
        <source>Playing </source>
        <translation>Es läuft: </translation>
    </message>
    <message>
        <source> MHz</source>
        <translation> MHz</translation>
    </message>
    <message>
        <source>Station lists (*.csv *.xml .radio kradiorc);;WAVEDECK presets (*.csv);;gqrx bookmarks (bookmarks.csv);;gnomeradio (*.xml);;xawtv&apos;s radio (.radio kradiorc);;All files (*)</source>
        <translation>Senderlisten (*.csv *.xml .radio kradiorc);;WAVEDECK-Speicher (*.csv);;gqrx-Lesezeichen (bookmarks.csv);;gnomeradio (*.xml);;xawtvs radio (.radio kradiorc);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Speicher importieren</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Speicher exportieren</translation>
    </message>
    <message>
        <source>WAVEDECK presets (*.csv);;All files (*)</source>
        <translation>WAVEDECK-Speicher (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot import presets from %1: %2</source>
        <translation>Speicher aus %1 können nicht importiert werden: %2</translation>
    </message>
    <message>
        <source>Cannot import presets from %1: it is larger than %2 bytes, too large to be a station list</source>
        <translation>Speicher aus %1 können nicht importiert werden: die Datei ist größer als %2 Bytes, zu groß für eine Senderliste</translation>
    </message>
    <message>
        <source>Cannot import presets from %1 (%2): %3. Nothing was imported</source>
        <translation>Speicher aus %1 (%2) können nicht importiert werden: %3. Es wurde nichts importiert</translation>
    </message>
    <message>
        <source>%1 station(s) in %2 (%3).</source>
        <translation>%1 Sender in %2 (%3).</translation>
    </message>
    <message>
        <source>Cannot export presets to %1: %2</source>
        <translation>Speicher können nicht nach %1 exportiert werden: %2</translation>
    </message>
    <message>
        <source>Fill presets from a band scan</source>
        <translation>Speicher aus Sendersuchlauf füllen</translation>
    </message>
    <message>
        <source>%1 station(s) found from %2 to %3 MHz.</source>
        <translation>%1 Sender gefunden von %2 bis %3 MHz.</translation>
    </message>
    <message>
        <source> No station to put on the preset buttons; they stay as they are.</source>
        <translation> Kein Sender für die Speichertasten; sie bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>

Left out:
</source>
        <translation>

Ausgelassen:
</translation>
    </message>
    <message>
        <source>Cannot import presets from %1: it is not an ordinary file</source>
        <translation>Speicher aus %1 können nicht importiert werden: es ist keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>TfrmPresetName</name>
    <message>
        <source>Name Preset</source>
        <translation>Speicher benennen</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Speicher:</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
</context>
<context>
    <name>TfrmPresetOffer</name>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>Taste</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>Replace all</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message>
        <source>Only empty buttons</source>
        <translation>Nur leere Tasten</translation>
    </message>
    <message>
        <source>Replace all: </source>
        <translation>Alle ersetzen: </translation>
    </message>
    <message>
        <source>Only empty buttons: </source>
        <translation>Nur leere Tasten: </translation>
    </message>
    <message>
        <source>Left out:</source>
        <translation>Ausgelassen:</translation>
    </message>
    <message>
        <source>&amp;Replace all</source>
        <translation>Alle &amp;ersetzen</translation>
    </message>
    <message>
        <source>Only &amp;empty buttons</source>
        <translation>Nur &amp;leere Tasten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>X11Shell</name>
    <message>
        <source>The window manager&apos;s atoms could not be read.</source>
        <translation>Die Atome des Fenstermanagers konnten nicht gelesen werden.</translation>
    </message>
</context>
</TS>
