#!/usr/bin/env python3
"""The patcher program against the local HTTPS fixture server: update runs, fault modes, the windowless modes.

usage: patcher_e2e.py <patcher executable> [unittest arguments]
"""
import hashlib
import json
import os
import pwd
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import https_fixture  # noqa: E402
from https_fixture import finish, wait_until  # noqa: E402

PATCHER = None
CLIENT = "Tavri Classic"
PATCHER_NAME = "Tavri Classic Patcher"
PACKAGE = "Tavri.tca"
SDL = "libSDL2-2.0.so.0"


def client_script(tag):
    return ("#!/bin/sh\necho \"%s $# $(pwd)\" > \"$(dirname \"$0\")/client-started\"\n" % tag).encode()


class PatcherRuns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tavri-patcher-e2e-")
        cls.certs = https_fixture.make_certificates(os.path.join(cls.work, "certs"))
        cls.root = os.path.join(cls.work, "root")
        os.makedirs(cls.root)
        cls.server = https_fixture.start(cls.root, cls.certs)
        cls.base = "https://127.0.0.1:%d" % cls.server.port
        # The release the server offers: a new client (a script that says it is new) and an asset package.
        cls.files = {CLIENT: client_script("new"), PACKAGE: os.urandom(300000) + b"package"}
        for name, data in cls.files.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(data)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="install-", dir=self.work)
        shutil.copy(PATCHER, os.path.join(self.folder, PATCHER_NAME))
        self.write(CLIENT, client_script("old"), executable=True)
        self.write(PACKAGE, b"old package")
        self.server.take_requests()

    # --- helpers -------------------------------------------------------------------------------------------------

    def write(self, name, data, executable=False):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        if executable:
            os.chmod(path, 0o755)
        return path

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def entry(self, name, mode="ok", data=None, doc_name=None, size=None):
        data = self.files[name] if data is None else data
        return {"name": doc_name or name, "url": "%s/%s/%s" % (self.base, mode, name.replace(" ", "%20")),
                "sha256": hashlib.sha256(data).hexdigest(), "size": len(data) if size is None else size}

    def publish(self, entries, version="1.2.0", name="manifest.json"):
        with open(os.path.join(self.root, name), "w") as f:
            json.dump({"version": version, "clientVersion": 510, "files": entries}, f)
        return "%s/%s" % (self.base, name)

    def run_patcher(self, *args, answer=None, trust="ca", wait=True, program=None, cwd=None, user=None):
        """Runs the install's patcher, or `program` from `cwd`; `user` (a pwd entry) runs it as that user."""
        # SDL's dummy driver gives a window without a screen and, unlike "offscreen", loads no EGL libraries,
        # whose own allocations the sanitizer build would report as leaks of the patcher.
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
                   NO_PROXY="*", no_proxy="*")
        env.pop("TAVRI_ASSUME_ANSWER", None)
        if answer:
            env["TAVRI_ASSUME_ANSWER"] = answer
        env["SSL_CERT_FILE"] = self.certs[trust]
        command = [program or os.path.join(self.folder, PATCHER_NAME), *args]
        if user:
            command = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups", *command]
        if not wait:
            return subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True)
        done = subprocess.run(command, env=env, cwd=cwd, capture_output=True, text=True, timeout=120)
        self.last_stdout = done.stdout
        return done.returncode, done.stderr

    def run_windowless(self, *args, trust="ca", reason=None):
        """A windowless mode prints nothing on success; a failure's reason goes to the error stream as one line."""
        code, err = self.run_patcher(*args, trust=trust)
        self.assertEqual(self.last_stdout, "", args)
        if reason is None:
            self.assertEqual(err, "", args)
        else:
            self.assertEqual(err.count("\n"), 1, err)
            self.assertTrue(err.startswith("[Patcher] " + args[-1] + ": "), err)
            self.assertIn(reason, err)
        return code

    def client_started(self, timeout=5.0):
        marker = os.path.join(self.folder, "client-started")
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(marker) and self.read("client-started").endswith(b"\n"):
                return self.read("client-started").decode().strip()
            time.sleep(0.05)
        return None

    def download_asked(self):
        """The server was asked for a file of the release (a download carries its hash in the query)."""
        return any("tvhash" in r for r in self.server.requests)

    def assert_no_leftovers(self):
        self.assertFalse(os.path.exists(os.path.join(self.folder, ".update")))

    # --- update runs ---------------------------------------------------------------------------------------------

    def test_fresh_folder_is_updated_then_second_run_fetches_only_the_manifest(self):
        os.remove(os.path.join(self.folder, PACKAGE))
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 0, err)
        for name, data in self.files.items():
            self.assertEqual(self.read(name), data)
        self.assertEqual(self.read("Tavri.version"), b"1.2.0")
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.folder, CLIENT)).st_mode), 0o755)
        # The new client was started without arguments, in the install folder.
        self.assertEqual(self.client_started(), "new 0 " + os.path.realpath(self.folder))
        self.assert_no_leftovers()
        requests = self.server.take_requests()
        digest = hashlib.sha256(self.files[CLIENT]).hexdigest().upper()
        self.assertEqual(requests, ["/manifest.json", "/ok/Tavri%20Classic?tvhash=" + digest + "&attempt=1",
                                    "/ok/Tavri.tca?tvhash=" + hashlib.sha256(self.files[PACKAGE]).hexdigest().upper()
                                    + "&attempt=1"])

        os.remove(os.path.join(self.folder, "client-started"))
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.server.take_requests(), ["/manifest.json"])
        self.assertIsNotNone(self.client_started())

    def test_check_only_updates_without_starting_the_client(self):
        url = self.publish([self.entry(PACKAGE)])
        code, err = self.run_patcher("--check-only", "--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
        self.assertEqual(self.read("Tavri.version"), b"1.2.0")
        self.assertIsNone(self.client_started(timeout=0.5))

    def test_a_broken_library_beside_the_patcher_is_repaired_by_it(self):
        # The patcher loads the system's libraries, never the copies beside it that an update replaces: a damaged
        # one there neither keeps it from starting nor from putting the release's in its place.
        self.write(SDL, os.urandom(4096))
        library = b"\x7fELF the release's SDL2"
        with open(os.path.join(self.root, SDL), "wb") as f:
            f.write(library)
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(SDL, data=library)]))
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(SDL), library)
        self.assert_no_leftovers()

    def test_truncated_on_both_attempts_replaces_nothing_and_reports(self):
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE, mode="truncate")])
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 7, err)
        self.assertIn("Unduhan belum lolos verifikasi: Tavri.tca\nCoba jalankan patcher kembali. Bila tetap gagal, "
                      "kirim patcher-last-error.txt ke admin.\nFile tersebut belum dipasang.", err)
        self.assertEqual(self.read(PACKAGE), b"old package")
        self.assertEqual(self.read(CLIENT), client_script("old"))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Tavri.version")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, ".update", PACKAGE + ".download")))
        # The file verified earlier waits in .update for the next run.
        self.assertTrue(os.path.exists(os.path.join(self.folder, ".update", CLIENT + ".download")))
        report = self.read("patcher-last-error.txt").decode()
        self.assertEqual(report, "File: Tavri.tca\r\nVersion: 1.2.0\r\nExpected bytes: %d\r\nExpected SHA256: %s\r\n"
                         "Received SHA256: \r\nDownload detail: Ukuran file update tidak cocok: Tavri.tca"
                         % (len(self.files[PACKAGE]), hashlib.sha256(self.files[PACKAGE]).hexdigest().upper()))
        self.assertIsNone(self.client_started(timeout=0.3))

    def test_extra_bytes_and_wrong_digest_fail_verification(self):
        url = self.publish([self.entry(PACKAGE, mode="extra")])
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 7, err)
        self.assertIn("Download detail: Ukuran file update tidak cocok: Tavri.tca",
                      self.read("patcher-last-error.txt").decode())

        # Right size, other bytes: the report names the digest that arrived.
        wrong = self.entry(PACKAGE)
        wrong["sha256"] = "0" * 64
        code, err = self.run_patcher("--manifest", self.publish([wrong]))
        self.assertEqual(code, 7, err)
        report = self.read("patcher-last-error.txt").decode()
        self.assertIn("Received SHA256: " + hashlib.sha256(self.files[PACKAGE]).hexdigest().upper(), report)
        self.assertTrue(report.endswith("Download detail: "), report)
        self.assertEqual(self.read(PACKAGE), b"old package")

    def test_failure_on_the_first_attempt_only_is_retried(self):
        url = self.publish([self.entry(PACKAGE, mode="flaky")])
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
        attempts = [r.rsplit("=", 1)[1] for r in self.server.take_requests() if "tvhash" in r]
        self.assertEqual(attempts, ["1", "2"])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "patcher-last-error.txt")))

    def test_a_file_that_cannot_be_replaced_is_found_before_anything_is_replaced(self):
        # A folder where the package should be cannot be replaced by a file.
        os.remove(os.path.join(self.folder, PACKAGE))
        os.makedirs(os.path.join(self.folder, PACKAGE, "inside"))
        self.write("patcher-last-error.txt", b"an earlier failure")
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 8, err)
        self.assertIn("File tidak dapat diganti: Tavri.tca\nFile itu sedang dipakai atau tidak dapat ditimpa. Belum ada "
                      "file yang diganti. Tutup Tavri Classic bila sedang berjalan, lalu jalankan patcher kembali.", err)
        self.assertEqual(self.read(CLIENT), client_script("old"))
        self.assertTrue(os.path.isdir(os.path.join(self.folder, PACKAGE, "inside")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Tavri.version")))
        self.assertIsNone(self.client_started(timeout=0.3))

        # Once the way is free, the next run installs the whole set and keeps nothing of the failed one.
        shutil.rmtree(os.path.join(self.folder, PACKAGE))
        code, err = self.run_patcher("--manifest", url, "--check-only")
        self.assertEqual(code, 0, err)
        for name, data in self.files.items():
            self.assertEqual(self.read(name), data)
        self.assert_no_leftovers()
        self.assertFalse(os.path.exists(os.path.join(self.folder, "patcher-last-error.txt")))

    def test_downloads_of_a_failed_run_go_with_the_next_successful_one(self):
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE, mode="truncate")])
        self.assertEqual(self.run_patcher("--manifest", url)[0], 7)
        self.assertTrue(os.path.exists(os.path.join(self.folder, ".update", CLIENT + ".download")))
        self.assertTrue(os.path.exists(os.path.join(self.folder, "patcher-last-error.txt")))
        # The next release lists the package alone.
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE)]))
        self.assertEqual(code, 0, err)
        self.assert_no_leftovers()
        self.assertFalse(os.path.exists(os.path.join(self.folder, "patcher-last-error.txt")))

    def test_an_install_folder_removed_during_the_run_is_not_made_again(self):
        # The manifest arrives slowly; meanwhile the install is removed (its uninstaller at work).
        with open(os.path.join(self.root, "slow.json"), "w") as f:
            json.dump({"version": "1.2.0", "clientVersion": 510, "files": [self.entry(PACKAGE)],
                       "padding": " " * 60000}, f)
        run = self.run_patcher("--check-only", "--manifest", self.base + "/trickle/slow.json", wait=False)
        wait_until(lambda: "/trickle/slow.json" in self.server.requests, 20, "the patcher's request of the manifest")
        shutil.rmtree(self.folder)
        _, err = finish(run, 120, "the patcher to end")
        self.assertEqual(run.returncode, 5, err)
        self.assertIn("Folder instalasi sudah tidak ada, jadi pembaruan tidak dapat dipasang.", err)
        self.assertFalse(os.path.exists(self.folder))
        os.makedirs(self.folder)  # for the test's own clean-up

    def test_second_patcher_on_the_same_folder_is_refused(self):
        slow = self.publish([self.entry(PACKAGE, mode="trickle")])
        first = self.run_patcher("--check-only", "--manifest", slow, wait=False)
        wait_until(self.download_asked, 20, "the first patcher's download")
        code, err = self.run_patcher("--check-only", "--manifest", slow)
        self.assertEqual(code, 11, err)
        self.assertIn("Patcher untuk folder ini sedang berjalan. Tunggu hingga selesai.", err)
        _, first_err = finish(first, 120, "the first patcher to end")
        self.assertEqual(first.returncode, 0, first_err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])

    def test_a_signal_to_end_stops_a_download_and_leaves_nothing_behind(self):
        # A closed terminal (SIGHUP) or a kill in the middle of a slow download: the patcher stops with exit code 13,
        # its partial download and the .update folder gone, the installed files as they were.
        for signal_number in (signal.SIGHUP, signal.SIGTERM):
            slow = self.publish([self.entry(PACKAGE, mode="drip")])
            patcher = self.run_patcher("--check-only", "--manifest", slow, wait=False)
            download = os.path.join(self.folder, ".update", PACKAGE + ".download")
            wait_until(lambda: os.path.exists(download), 20, "the download's file")
            patcher.send_signal(signal_number)
            _, err = finish(patcher, 60, "the patcher to end after the signal")
            self.assertEqual(patcher.returncode, 13, err)
            self.assert_no_leftovers()
            self.assertEqual(self.read(PACKAGE), b"old package")
            self.assertFalse(os.path.exists(os.path.join(self.folder, "Tavri.version")))

    def test_letter_case_of_the_manifest_name_does_not_make_a_second_file(self):
        url = self.publish([self.entry(PACKAGE, doc_name="tavri.TCA")])
        code, err = self.run_patcher("--check-only", "--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
        self.assertEqual(sorted(os.listdir(self.folder)),
                         sorted([".patcher.lock", CLIENT, PATCHER_NAME, PACKAGE, "Tavri.version"]))

    def test_nothing_is_written_through_links(self):
        outside = os.path.join(self.work, "outside-" + os.path.basename(self.folder))
        os.makedirs(outside)
        victim = os.path.join(outside, "victim")
        with open(victim, "wb") as f:
            f.write(b"keep")
        # .update is a link to another folder; the report and a download leftover are links to a file.
        os.symlink(outside, os.path.join(self.folder, ".update"))
        os.symlink(victim, os.path.join(self.folder, "patcher-last-error.txt"))
        os.symlink(victim, os.path.join(outside, PACKAGE + ".download"))
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE, mode="404")]))
        self.assertEqual(code, 7, err)
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"keep")
        self.assertFalse(os.path.islink(os.path.join(self.folder, "patcher-last-error.txt")))
        self.assertIn("Download detail: Server patch menolak permintaan. HTTP 404.",
                      self.read("patcher-last-error.txt").decode())
        self.assertTrue(os.path.isdir(os.path.join(self.folder, ".update")))
        self.assertFalse(os.path.islink(os.path.join(self.folder, ".update")))

        # A link in place of an installed file is replaced, not written through.
        os.remove(os.path.join(self.folder, PACKAGE))
        os.symlink(victim, os.path.join(self.folder, PACKAGE))
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE)]))
        self.assertEqual(code, 0, err)
        self.assertFalse(os.path.islink(os.path.join(self.folder, PACKAGE)))
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"keep")

    def test_version_file_with_a_line_end_is_rewritten_when_nothing_changed(self):
        self.write(PACKAGE, self.files[PACKAGE])
        self.write("Tavri.version", b"1.2.0\r\n")
        url = self.publish([self.entry(PACKAGE)])
        code, err = self.run_patcher("--check-only", "--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read("Tavri.version"), b"1.2.0")
        self.assertEqual(self.server.take_requests(), ["/manifest.json"])

    def test_a_killed_runs_version_temporary_goes_with_the_next_run(self):
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        # A run killed after writing its temporary version file, before the rename.
        subprocess.run(["sh", "-c", 'printf 1.1.0 > "$0/Tavri.version.tmp-$$"; kill -9 $$', self.folder])
        leftovers = [name for name in os.listdir(self.folder) if name.startswith("Tavri.version.tmp-")]
        self.assertEqual(len(leftovers), 1)
        code, err = self.run_patcher("--manifest", url, "--check-only")
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read("Tavri.version"), b"1.2.0")
        self.assertEqual([name for name in os.listdir(self.folder) if name.startswith("Tavri.version.tmp-")], [])

    def test_client_that_cannot_start(self):
        # No client at all, and a client that the system's loader cannot start: a program that needs a library no
        # system has (a copy of the patcher with the name of one of its libraries changed). Each is told in a box,
        # with the library and the loader's own words, and ends with 4 when every file was current, 10 after an
        # update.
        url = self.publish([self.entry(PACKAGE)])
        with open(PATCHER, "rb") as f:
            needing = f.read().replace(b"libcurl.so.4\0", b"libcurX.so.4\0")
        for client, said in [(None, "cannot start %s: No such file or directory" % os.path.join(self.folder, CLIENT)),
                             (needing, "Pustaka yang dibutuhkan tidak dapat dimuat: libcurX.so.4.\nClient berhenti "
                                       "saat mulai (kode keluar 127).\n\n%s: error while loading shared libraries: "
                                       "libcurX.so.4: cannot open shared object file" % os.path.join(self.folder,
                                                                                                       CLIENT))]:
            if client is None:
                os.remove(os.path.join(self.folder, CLIENT))
            else:
                self.write(CLIENT, client, executable=True)
            for package, expected in [(self.files[PACKAGE], 4), (b"old package", 10)]:
                self.write(PACKAGE, package)
                code, err = self.run_patcher("--manifest", url)
                self.assertEqual(code, expected, err)
                self.assertIn("Tavri Classic Patcher: Tavri Classic tidak dapat dijalankan.\n" + said, err)
                self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])

    def test_the_game_running_from_the_folder_is_not_started_again(self):
        # The game runs from the folder: a run that puts a new package in (Linux replaces it under the running game)
        # and one that finds every file current say so and start no second game.
        shutil.copy("/bin/sleep", os.path.join(self.folder, CLIENT))
        game = subprocess.Popen([os.path.join(self.folder, CLIENT), "60"], cwd=self.folder)
        self.addCleanup(game.wait)
        self.addCleanup(game.kill)

        def games():
            found = 0
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    program = os.readlink("/proc/%s/exe" % pid)
                except OSError:
                    continue
                found += program.startswith(os.path.realpath(self.folder) + "/")
            return found
        wait_until(lambda: games() == 1, 5, "the game's start")
        url = self.publish([self.entry(PACKAGE)])
        for said in ["Pembaruan sudah terpasang. Tavri Classic sedang berjalan dan memakai pembaruan ini saat "
                     "dijalankan kembali.",
                     "Client sudah versi terbaru. Tavri Classic sudah berjalan."]:
            code, err = self.run_patcher("--manifest", url)
            self.assertEqual(code, 0, err)
            self.assertIn("Tavri Classic Patcher: " + said, err)
            self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
            self.assertEqual(games(), 1)
        self.assertIsNone(game.poll())

    def test_a_file_of_another_user_that_cannot_be_read_is_told_before_anything_is_fetched(self):
        # The player's install with a package that a run with sudo and umask 077 left (root's, mode 0600): Linux makes
        # no second name of it (fs.protected_hardlinks) and the player cannot copy it, so no backup could be made.
        # Each run says so with its path before it downloads anything; once it is the player's again, the update
        # goes through.
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipTest("needs root and setpriv to run the patcher as another user")
        with open("/proc/sys/fs/protected_hardlinks") as f:
            if f.read().strip() != "1":
                self.skipTest("fs.protected_hardlinks is not 1")
        user = pwd.getpwnam("nobody")
        os.chmod(self.work, 0o755)
        for name in os.listdir(self.folder) + [""]:
            os.chown(os.path.join(self.folder, name), user.pw_uid, user.pw_gid)
        package = os.path.join(self.folder, PACKAGE)
        os.chown(package, 0, 0)
        os.chmod(package, 0o600)
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        for _ in range(2):
            self.server.take_requests()
            code, err = self.run_patcher("--manifest", url, user=user)
            self.assertEqual(code, 8, err)
            self.assertIn("File tidak dapat diganti: Tavri.tca\n%s milik pengguna lain dan tidak dapat dibaca "
                          "(Permission denied), jadi cadangannya tidak dapat dibuat. Belum ada file yang diganti. "
                          "Ubah pemilik atau izin file itu, lalu jalankan patcher kembali." % package, err)
            self.assertNotIn("Tutup Tavri Classic", err)
            self.assertEqual([r for r in self.server.take_requests() if "tvhash" in r], [])
            self.assertFalse(os.path.exists(os.path.join(self.folder, ".update")))
            self.assertEqual(self.read(CLIENT), client_script("old"))
        os.chown(package, user.pw_uid, user.pw_gid)
        code, err = self.run_patcher("--manifest", url, user=user)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])

    def test_update_folder_and_free_space_failures(self):
        # A file at the patcher's own name .update is its to clear.
        self.write(".update", b"a file in the way")
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE)]))
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
        self.assert_no_leftovers()
        self.server.take_requests()

        self.write(PACKAGE, b"old package")
        code, err = self.run_patcher("--manifest", self.publish([self.entry(PACKAGE, size=2 ** 53 - 1)]))
        self.assertEqual(code, 12, err)
        self.assertIn("Ruang kosong belum cukup untuk memverifikasi pembaruan. Kosongkan ruang lalu coba kembali.\n"
                      "Pembaruan membutuhkan 8589934608 MB ruang kosong.", err)
        self.assertEqual(self.server.take_requests(), ["/manifest.json"])

    def mount_tmpfs(self, size):
        """A small tmpfs of this test's own under the work folder; the test is skipped where nothing may mount."""
        point = tempfile.mkdtemp(prefix="mount-", dir=self.work)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0755" % size, "tavri-test", point],
                              capture_output=True, text=True)
        if done.returncode != 0:
            self.skipTest("no tmpfs can be mounted here: " + done.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", point], capture_output=True)
        return point

    def move_install(self, folder):
        """The install of setUp, copied to `folder`, becomes the one the test runs."""
        for name in os.listdir(self.folder):
            shutil.copy2(os.path.join(self.folder, name), os.path.join(folder, name))
        self.folder = folder

    def test_a_lock_that_cannot_be_made_offers_the_installed_client(self):
        # A dangling link where the lock file belongs; no other patcher holds anything.
        os.symlink(os.path.join(self.work, "nowhere"), os.path.join(self.folder, ".patcher.lock"))
        url = self.publish([self.entry(PACKAGE)])
        question = ("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.\n\n"
                    "Jalankan client yang sudah terpasang?\n-> ")
        for answer, expected, started in [("no", 2, False), ("yes", 0, True)]:
            with self.subTest(answer=answer):
                code, err = self.run_patcher("--manifest", url, answer=answer)
                self.assertEqual(code, expected, err)
                self.assertIn(question + ("Ya" if answer == "yes" else "Tidak"), err)
                self.assertNotIn("sedang berjalan", err)
                self.assertEqual(self.client_started(timeout=2 if started else 0.2) is not None, started)
        self.assertEqual(self.server.take_requests(), [])
        self.assertEqual(self.read(PACKAGE), b"old package")

    def test_a_read_only_install_folder_offers_the_installed_client(self):
        point = self.mount_tmpfs("64m")
        self.move_install(point)
        marker = os.path.join(self.work, "read-only-client-started")
        self.write(CLIENT, b"#!/bin/sh\necho started > '%s'\n" % marker.encode(), executable=True)
        url = self.publish([self.entry(PACKAGE)])
        # First without a lock file (it cannot be made), then with one left by an earlier run (the lock is taken,
        # the update's folder cannot be made).
        for lock_file in (False, True):
            with self.subTest(lock_file=lock_file):
                if lock_file:
                    subprocess.run(["mount", "-o", "remount,rw", point], check=True)
                    self.write(".patcher.lock", b"")
                subprocess.run(["mount", "-o", "remount,ro", point], check=True)
                if os.path.exists(marker):
                    os.remove(marker)
                code, err = self.run_patcher("--manifest", url, answer="yes")
                self.assertEqual(code, 0, err)
                self.assertIn("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.", err)
                wait_until(lambda: os.path.exists(marker), 5, "the installed client's start")
                self.assertEqual(self.read(PACKAGE), b"old package")

    def test_an_update_folder_that_refuses_new_files_offers_the_installed_client(self):
        # The downloads and backups cannot be made in .update: one that a run as another user left and this user may
        # not write, and an install folder whose path leaves no room for their names. Neither is the server's doing:
        # the question of a folder that refuses new files, asked before anything is fetched, no report for the admin.
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        question = ("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.\n\n"
                    "Jalankan client yang sudah terpasang?\n-> ")

        def another_users_update_folder():
            if os.geteuid() != 0 or not shutil.which("setpriv"):
                self.skipTest("needs root and setpriv to run the patcher as another user")
            user = pwd.getpwnam("nobody")
            os.chmod(self.work, 0o755)
            os.mkdir(os.path.join(self.folder, ".update"), 0o755)
            self.write(".update/libz.so.1.download", b"that run's download")
            for name in os.listdir(self.folder) + [""]:
                if name != ".update":
                    os.chown(os.path.join(self.folder, name), user.pw_uid, user.pw_gid)
            return {"user": user}, lambda name: os.path.exists(os.path.join(self.folder, name))

        def an_over_long_install_path():
            # The folder's path takes 4070 of the 4095 characters a path may have: the patcher, its lock and
            # .update fit, ".update/Tavri.tca.download" does not. Started from a shorter folder, by a relative path.
            base = tempfile.mkdtemp(prefix="long-", dir=self.work)
            folder = os.open(base, os.O_RDONLY)
            path = base
            while len(path) < 4070:
                name = "d" * min(200, 4070 - len(path) - 1)
                os.mkdir(name, dir_fd=folder)
                inner = os.open(name, os.O_RDONLY, dir_fd=folder)
                os.close(folder)
                folder, path = inner, path + "/" + name
            self.addCleanup(os.close, folder)
            for name in os.listdir(self.folder):
                with open(os.path.join(self.folder, name), "rb") as f:
                    data = f.read()
                out = os.open(name, os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=folder)
                os.write(out, data)
                os.close(out)
            self.folder = None  # reached only through `folder`
            program = os.path.relpath(path, base) + "/" + PATCHER_NAME
            return {"program": program, "cwd": base}, lambda name: name in os.listdir(folder)

        for setup in (another_users_update_folder, an_over_long_install_path):
            with self.subTest(setup.__name__):
                self.folder = tempfile.mkdtemp(prefix="install-", dir=self.work)
                shutil.copy(PATCHER, os.path.join(self.folder, PATCHER_NAME))
                self.write(CLIENT, client_script("old"), executable=True)
                self.write(PACKAGE, b"old package")
                run, exists = setup()
                for answer, expected in [("no", 2), ("yes", 0)]:
                    self.server.take_requests()
                    code, err = self.run_patcher("--check-only", "--manifest", url, answer=answer, **run)
                    self.assertEqual(code, expected, err)
                    self.assertIn(question + ("Ya" if answer == "yes" else "Tidak"), err)
                    self.assertNotIn("patcher-last-error.txt", err)
                    self.assertFalse(exists("patcher-last-error.txt"))
                    self.assertEqual([r for r in self.server.take_requests() if "tvhash" in r], [])
                self.assertTrue(exists(CLIENT))
                self.assertFalse(exists("Tavri.version"))

    def mount_ext4(self, size_mb, options="loop"):
        """A small ext4 of this test's own (no blocks kept for root), loop-mounted under the work folder; the test is
        skipped where none can be made or mounted."""
        mkfs = shutil.which("mkfs.ext4", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
        image = os.path.join(self.work, "disk-%d.img" % len(os.listdir(self.work)))
        point = tempfile.mkdtemp(prefix="mount-", dir=self.work)
        with open(image, "wb") as f:
            f.truncate(size_mb * 1048576)
        made = mkfs and subprocess.run([mkfs, "-q", "-m", "0", image], capture_output=True).returncode == 0
        done = made and subprocess.run(["mount", "-o", options, image, point], capture_output=True, text=True)
        if not done or done.returncode != 0:
            self.skipTest("no ext4 can be made and mounted here" + (": " + done.stderr.strip() if done else ""))
        self.addCleanup(subprocess.run, ["umount", "-l", point], capture_output=True)
        return point

    def test_an_update_folder_that_a_full_disk_cannot_take_is_told_as_space(self):
        point = self.mount_ext4(16)
        self.move_install(point)
        # Every block taken, in large pieces and then in the file system's smallest.
        for piece in (65536, 1024):
            try:
                with open(os.path.join(point, "filler-%d" % piece), "wb", buffering=0) as f:
                    while True:
                        f.write(b"\0" * piece)
            except OSError:
                pass
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE)]))
        self.assertEqual(code, 12, err)
        needed = -(-(len(self.files[PACKAGE]) + 16 * 1048576) // 1048576)
        self.assertIn("Ruang kosong belum cukup untuk memverifikasi pembaruan. Kosongkan ruang lalu coba kembali.\n"
                      "Pembaruan membutuhkan %d MB ruang kosong." % needed, err)
        self.assertNotIn("Folder sementara update tidak dapat dibuat.", err)
        self.assertEqual(self.server.take_requests(), ["/manifest.json"])
        self.assertEqual(self.read(PACKAGE), b"old package")

    def test_a_disk_that_fills_during_a_download_says_so(self):
        point = self.mount_tmpfs("64m")
        self.move_install(point)
        # The free-space check passes; then, while the package trickles in, something else fills the disk.
        package = os.urandom(1048576)
        with open(os.path.join(self.root, "big.tca"), "wb") as f:
            f.write(package)
        entry = {"name": PACKAGE, "url": self.base + "/trickle/big.tca", "size": len(package),
                 "sha256": hashlib.sha256(package).hexdigest()}
        run = self.run_patcher("--check-only", "--manifest", self.publish([entry]), wait=False)
        wait_until(self.download_asked, 20, "the patcher's download")
        subprocess.run(["dd", "if=/dev/zero", "of=" + os.path.join(point, "filler"), "bs=65536"],
                       capture_output=True)
        _, err = finish(run, 120, "the patcher to end")
        self.assertEqual(run.returncode, 12, err)
        needed = -(-(len(package) + 16 * 1048576) // 1048576)
        self.assertIn("Disk penuh saat mengunduh Tavri.tca.\nPembaruan membutuhkan %d MB ruang kosong. "
                      "Kosongkan ruang lalu coba kembali." % needed, err)
        self.assertNotIn("patcher-last-error.txt", err)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "patcher-last-error.txt")))
        self.assertEqual(self.read(PACKAGE), b"old package")
        self.assert_no_leftovers()

    def test_what_a_failed_run_left_in_update_is_room_for_the_next_one(self):
        # Downloads that a failed run left in .update take the room the update needs; the run removes them before it
        # downloads, so they count as free.
        point = self.mount_tmpfs("24m")
        self.move_install(point)
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        needed = 16 * 1048576 + sum(len(data) for data in self.files.values())
        free = os.statvfs(point).f_bavail * os.statvfs(point).f_frsize
        self.assertGreater(free, needed + 1048576)
        os.makedirs(os.path.join(point, ".update"))
        left = (free - needed) // 2 + 1048576  # each: together 2 MiB more than the update can spare
        for name in (PACKAGE + ".download", "libz.so.1.download"):
            self.write(os.path.join(".update", name), b"\0" * left)
        code, err = self.run_patcher("--check-only", "--manifest", url)
        self.assertEqual(code, 0, err)
        for name, data in self.files.items():
            self.assertEqual(self.read(name), data)
        self.assert_no_leftovers()

    def test_a_mount_at_one_of_the_patchers_names_is_named_and_left_as_it_is(self):
        # What the patcher names in .update is its to clear, but never what a mount there shows; nor is a mount at
        # .update itself its folder.
        url = self.publish([self.entry(PACKAGE)])
        for name in (os.path.join(".update", PACKAGE + ".download"), ".update"):
            with self.subTest(name=name):
                in_the_way = os.path.join(self.folder, name)
                os.makedirs(in_the_way, exist_ok=True)
                done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tavri-test", in_the_way],
                                      capture_output=True, text=True)
                if done.returncode != 0:
                    self.skipTest("no tmpfs can be mounted here: " + done.stderr.strip())
                self.addCleanup(subprocess.run, ["umount", "-l", in_the_way], capture_output=True)
                self.write(os.path.join(name, "photo.png"), b"on another disk")
                code, err = self.run_patcher("--check-only", "--manifest", url)
                self.assertEqual(code, 5, err)
                self.assertIn("Folder sementara update tidak dapat dibuat.\n%s menghalangi dan tidak dapat dihapus."
                              % in_the_way, err)
                self.assertEqual(self.read(os.path.join(name, "photo.png")), b"on another disk")
                self.assertEqual(self.read(PACKAGE), b"old package")
                subprocess.run(["umount", in_the_way], check=True)
                code, err = self.run_patcher("--check-only", "--manifest", url)
                self.assertEqual(code, 0, err)
                self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
                self.assert_no_leftovers()
                self.write(PACKAGE, b"old package")

    def test_a_version_file_made_immutable_never_locks_the_player_out(self):
        point = self.mount_ext4(64)
        self.move_install(point)
        self.write("Tavri.version", b"1.0")
        version = os.path.join(point, "Tavri.version")
        if subprocess.run(["chattr", "+i", version], capture_output=True).returncode != 0:
            self.skipTest("chattr +i does not work here")
        self.addCleanup(subprocess.run, ["chattr", "-i", version], capture_output=True)
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        # The new files go in; the version cannot be written: the question offers the game, now new.
        code, err = self.run_patcher("--manifest", url, answer="yes")
        self.assertEqual(code, 0, err)
        self.assertIn("Pembaruan sudah terpasang, tetapi versi lokal tidak dapat disimpan karena Tavri.version tidak "
                      "dapat ditulis.\n\nJalankan client yang sudah terpasang?\n-> Ya", err)
        self.assertEqual(self.client_started(), "new 0 " + point)
        for name, data in self.files.items():
            self.assertEqual(self.read(name), data)
        self.assertEqual(self.read("Tavri.version"), b"1.0")
        self.assert_no_leftovers()
        # Every run after it finds the files current and starts the game, asking nothing.
        os.remove(os.path.join(point, "client-started"))
        code, err = self.run_patcher("--manifest", url, answer="no")
        self.assertEqual(code, 0, err)
        self.assertNotIn("Tavri Classic Patcher:", err)
        self.assertEqual(self.client_started(), "new 0 " + point)
        # Once it can be written, it is.
        subprocess.run(["chattr", "-i", version], check=True)
        code, err = self.run_patcher("--check-only", "--manifest", url)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.read("Tavri.version"), b"1.2.0")

    def test_a_folder_in_the_place_of_the_version_file_offers_the_new_game(self):
        os.makedirs(os.path.join(self.folder, "Tavri.version", "inside"))
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE)])
        code, err = self.run_patcher("--manifest", url, answer="no")
        self.assertEqual(code, 9, err)
        self.assertIn("Pembaruan sudah terpasang, tetapi versi lokal tidak dapat disimpan karena Tavri.version tidak "
                      "dapat ditulis.\n\nJalankan client yang sudah terpasang?\n-> Tidak", err)
        for name, data in self.files.items():
            self.assertEqual(self.read(name), data)
        self.assert_no_leftovers()
        self.assertIsNone(self.client_started(timeout=0.3))

    def test_a_file_system_that_turns_read_only_during_a_download_offers_the_installed_client(self):
        point = self.mount_ext4(64, options="loop,errors=remount-ro")
        device = subprocess.run(["findmnt", "-n", "-o", "SOURCE", point], capture_output=True, text=True).stdout
        trigger = "/sys/fs/ext4/%s/trigger_fs_error" % os.path.basename(device.strip())
        if not os.path.exists(trigger):
            self.skipTest("the kernel has no " + trigger)
        self.move_install(point)
        url = self.publish([self.entry(CLIENT), self.entry(PACKAGE, mode="trickle")])
        run = self.run_patcher("--check-only", "--manifest", url, answer="no", wait=False)
        download = os.path.join(point, ".update", PACKAGE + ".download")
        wait_until(lambda: os.path.exists(download) and os.path.getsize(download) > 0, 20,
                   "the download's first bytes")
        # An error of the file system turns it read-only at once, the download's file open or not.
        with open(trigger, "w") as f:
            f.write("tavri test")
        _, err = finish(run, 120, "the patcher to end")
        question = ("Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.\n\n"
                    "Jalankan client yang sudah terpasang?\n-> Tidak")
        self.assertEqual(run.returncode, 2, err)
        self.assertIn(question, err)
        self.assertNotIn("kesalahan internal", err)
        self.assertEqual(self.read(CLIENT), client_script("old"))
        self.assertEqual(self.read(PACKAGE), b"old package")
        # The next run meets the read-only disk where it first writes, and asks the same.
        code, err = self.run_patcher("--check-only", "--manifest", url, answer="no")
        self.assertEqual(code, 2, err)
        self.assertIn(question, err)

    def test_invalid_manifest_shows_the_reader_text(self):
        url = self.publish([self.entry(PACKAGE)], version="")
        code, err = self.run_patcher("--manifest", url)
        self.assertEqual(code, 3, err)
        self.assertIn("Manifest tidak memuat versi.", err)

    def test_what_the_checks_pass_the_update_takes(self):
        """The checks and the run apply one rule: an address the download refuses, or a version that is not one
        line of text, makes the manifest invalid for all three, and the run fetches nothing."""
        bad = "Manifest memuat file, ukuran, checksum, atau URL yang tidak sah."
        cases = [([dict(self.entry(PACKAGE), url=url)], "1.2.0", bad)
                 for url in ["https://", "https://local host/x y", "https://a.b:99999/x",
                             self.base + "/ok/Tavri.tca\r\nX-Other: 1"]]
        cases.append(([self.entry(PACKAGE)], "1.2.0\nrilis", "Versi rilis pada manifest tidak sah."))
        for files, version, reason in cases:
            with self.subTest(files=files, version=version):
                url = self.publish(files, version=version, name="checked.json")
                self.assertEqual(self.run_windowless("--validate-manifest-url", url, reason=reason), 3)
                self.assertEqual(self.run_windowless("--validate-manifest", os.path.join(self.root, "checked.json"),
                                                     reason=reason), 3)
                code, err = self.run_patcher("--check-only", "--manifest", url)
                self.assertEqual(code, 3, err)
                self.assertIn(reason, err)
                self.assertEqual(self.read(PACKAGE), b"old package")
                self.assertFalse(os.path.exists(os.path.join(self.folder, "Tavri.version")))
        self.assertEqual([r for r in self.server.take_requests() if "tvhash" in r], [])

    # --- fetch failures and the question box ---------------------------------------------------------------------

    def test_fetch_failures_ask_whether_to_start_the_installed_client(self):
        url = self.publish([self.entry(PACKAGE)])
        cases = [
            # (manifest address, trusted authority, answer, extra arguments, exit code, text, client started)
            ("%s/404/manifest.json" % self.base, "ca", "no", (), 2, "Server patch menolak permintaan. HTTP 404.", False),
            ("%s/404/manifest.json" % self.base, "ca", "yes", (), 0, "HTTP 404.", True),
            ("%s/404/manifest.json" % self.base, "ca", "yes", ("--check-only",), 0, "HTTP 404.", False),
            ("%s/404/manifest.json" % self.base, "ca", "no", ("--check-only",), 2, "HTTP 404.", False),
            (url, "other_ca", "no", (), 2, "Server patch tidak memberikan respons.", False),
            ("%s/redirect-http/manifest.json" % self.base, "ca", "no", (), 2,
             "Server patch menolak permintaan. HTTP 302.", False),
            ("http://127.0.0.1:%d/manifest.json" % self.server.port, "ca", "no", (), 2,
             "URL update wajib memakai HTTPS.", False),
            ("https://127.0.0.1:1/manifest.json", "ca", "no", (), 2, "Tidak dapat terhubung ke server patch.", False),
            ("%s/empty.json" % self.base, "ca", "no", (), 2, "Server patch mengirim manifest kosong.", False),
            ("%s/truncate/manifest.json" % self.base, "ca", "no", (), 2, "Server patch tidak memberikan respons.",
             False),
            # No length named, and the connection closed inside the document: it broke off all the same.
            ("%s/unsized-cut/manifest.json" % self.base, "ca", "no", (), 2, "Server patch tidak memberikan respons.",
             False),
        ]
        with open(os.path.join(self.root, "empty.json"), "wb"):
            pass
        for address, trust, answer, extra, expected, text, started in cases:
            with self.subTest(address=address, trust=trust, answer=answer, extra=extra):
                marker = os.path.join(self.folder, "client-started")
                if os.path.exists(marker):
                    os.remove(marker)
                code, err = self.run_patcher("--manifest", address, *extra, answer=answer, trust=trust)
                self.assertEqual(code, expected, err)
                self.assertIn(text + "\n\nJalankan client yang sudah terpasang?\n-> " +
                              ("Ya" if answer == "yes" else "Tidak"), err)
                self.assertEqual(self.client_started(timeout=2 if started else 0.2) is not None, started)
                self.assertEqual(self.read(PACKAGE), b"old package")

    def test_a_client_left_only_as_its_backup_is_put_back_and_started_without_the_server(self):
        # A patcher killed in the middle of an update left the client only in .update; with the server out of
        # reach, the question's default answer starts the installed client, which is there again.
        os.remove(os.path.join(self.folder, CLIENT))
        os.makedirs(os.path.join(self.folder, ".update"))
        self.write(os.path.join(".update", CLIENT + ".previous"), client_script("old"), executable=True)
        code, err = self.run_patcher("--manifest", "https://127.0.0.1:1/manifest.json")
        self.assertEqual(code, 0, err)
        self.assertIn("Jalankan client yang sudah terpasang?\n-> Ya", err)
        self.assertEqual(self.client_started(), "old 0 " + os.path.realpath(self.folder))
        self.assertFalse(os.path.exists(os.path.join(self.folder, ".update", CLIENT + ".previous")))

    def test_redirects_are_followed_only_to_https(self):
        ok = self.publish([self.entry(PACKAGE, mode="redirect-https")])
        self.assertEqual(self.run_patcher("--check-only", "--manifest", ok)[0], 0)
        self.assertEqual(self.read(PACKAGE), self.files[PACKAGE])
        self.write(PACKAGE, b"old package")
        code, err = self.run_patcher("--check-only", "--manifest", self.publish([self.entry(PACKAGE, "redirect-http")]))
        self.assertEqual(code, 7, err)
        self.assertIn("Download detail: Server patch menolak permintaan. HTTP 302.",
                      self.read("patcher-last-error.txt").decode())

    # --- windowless modes ----------------------------------------------------------------------------------------

    def test_windowless_modes(self):
        valid = self.publish([self.entry(PACKAGE)])
        invalid = self.publish([self.entry(PACKAGE)] * 2, name="twice.json")
        windows_names = self.publish([self.entry(PACKAGE), self.entry(PACKAGE, doc_name="SDL2.dll")],
                                     name="windows.json")
        self.assertEqual(self.run_windowless("--validate-manifest-url", valid), 0)
        self.assertEqual(self.run_windowless("--validate-manifest-url", invalid,
                                             reason="Manifest memuat nama file yang sama lebih dari sekali."), 3)
        # The other system's names: the reason says which entry and the names this patcher takes.
        self.assertEqual(self.run_windowless("--validate-manifest-url", windows_names,
                                             reason="Manifest memuat file, ukuran, checksum, atau URL yang tidak sah. "
                                             "(files[1]: a name this patcher does not update; it takes Tavri Classic, "
                                             "Tavri.tca, libSDL2-2.0.so.0, libSDL2_mixer-2.0.so.0, libz.so.1)"), 3)
        self.assertEqual(self.run_windowless("--validate-manifest-url", self.base + "/404/manifest.json",
                                             reason="Server patch menolak permintaan. HTTP 404."), 2)
        self.assertEqual(self.run_windowless("--validate-manifest-url", valid, trust="other_ca",
                                             reason="Server patch tidak memberikan respons. ("), 2)
        self.assertEqual(self.run_windowless("--validate-manifest-url", valid.replace("https://", "http://"),
                                             reason="URL update wajib memakai HTTPS."), 2)
        self.assertEqual(self.run_windowless("--validate-manifest-url", "https://127.0.0.1:1/manifest.json",
                                             reason="Tidak dapat terhubung ke server patch. ("), 2)
        self.assertEqual(self.run_windowless("--self-test"), 0)
        self.assertEqual(self.run_windowless("--self-test", "--anything"), 0)
        self.assertEqual(self.server.take_requests(),
                         ["/manifest.json", "/twice.json", "/windows.json", "/404/manifest.json"])

        document = json.dumps({"version": "1", "clientVersion": 1e3, "files": [self.entry(PACKAGE)]}).encode()
        limit = 2097152
        files = {"empty": b"", "over": document + b" " * (limit + 1 - len(document)),
                 "exact": document + b" " * (limit - len(document)), "invalid": b"{\"version\": true}"}
        for name, data in files.items():
            with open(os.path.join(self.work, name + ".json"), "wb") as f:
                f.write(data)
        cases = [("empty", 2, "File manifest kosong."), ("over", 2, "Manifest terlalu besar."), ("exact", 0, None),
                 ("invalid", 3, "Manifest tidak memuat versi."),
                 ("missing", 2, "File manifest tidak dapat dibaca. (No such file or directory)")]
        for name, expected, reason in cases:
            with self.subTest(file=name):
                self.assertEqual(self.run_windowless("--validate-manifest", os.path.join(self.work, name + ".json"),
                                                     reason=reason), expected)

        # A third argument turns a validation option into an ordinary update run with the built-in address,
        # whose host is under the reserved .invalid domain.
        code, err = self.run_patcher("--validate-manifest-url", valid, "extra", answer="no")
        self.assertEqual(code, 2, err)
        self.assertIn(".invalid/internal-patch-test/manifest.json", err)
        self.assertEqual(self.server.take_requests(), [])


if __name__ == "__main__":
    PATCHER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
